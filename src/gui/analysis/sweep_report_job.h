#pragma once

// The sweep report written on a worker thread while the window stays responsive and the
// progress window "Molim pričekajte..." shows how far it got; "Prekini" cancels it, ending its
// gnuplot. gnuplot runs from the options' path with the script as its only argument (no shell,
// never the configuration file).

#include <QString>
#include <vector>

#include "core/report/report_writer.h"
#include "core/runner/run_index.h"

class QWidget;

namespace kelmo {

class CPorukaDlg;

// Shows `progress` over `owner` (when it is not shown yet) for the time of the report and closes
// it afterwards. The records must stay unchanged until it returns.
SweepReportOutcome runSweepReportJob(const std::vector<RunRecord>& records,
                                     const SweepReportRequest& request,
                                     const QString& gnuplotProgram, CPorukaDlg& progress,
                                     QWidget* owner);

}  // namespace kelmo
