#pragma once

// Sends a ready-made printer file (gnuplot's pcl5 output) unchanged to a CUPS destination.

#include <QString>

namespace kelmo {

// Reads the whole file, then hands it to CUPS as a raw job named "Ispis gnuplot grafa". True only
// when the file was read whole and CUPS accepted the job. Without a CUPS server, printer or
// readable file it returns false; nothing else is needed at run time.
bool printRawFile(const QString& printer, const QString& path);

}  // namespace kelmo
