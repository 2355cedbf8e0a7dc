/*
 * Renders a sweep report as one self-contained HTML page in Croatian from a ReportPage. The page
 * holds the summary, main effects, pair interactions, prepared pictures by name and the CSV text.
 * sweepReportHtml writes the head and inline stylesheet, then helpers append their sections in a
 * fixed order to the same string. Text from file names, the parameter file and the CSV goes
 * through htmlText or base64; generated numbers and the pictures are inserted as they are.
 * reportDate separately formats a timestamp in local time.
 */
#include "core/report/report_html.h"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "core/analysis/combination_csv.h"
#include "core/analysis/hit_interval.h"
#include "core/report/html_text.h"
#include "core/report/report_numbers.h"

namespace kelmo {
namespace {

// The helpers below use these classes: l for left alignment, kv for key-value tables, ci for the
// interval bar with its track t, band b and point p, and lead and note for the highlighted and
// small paragraphs.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Verdana,sans-serif;color:#222;line-height:1.4;"
    "max-width:1200px;margin:1.5em auto;padding:0 1em}"
    "h1{font-size:1.6em;margin-bottom:.2em}"
    "h2{border-bottom:2px solid #0072b2;padding-bottom:.2em;margin-top:2em}"
    "h3{margin-top:1.5em}"
    "table{border-collapse:collapse;margin:.5em 0}"
    "th,td{padding:.2em .6em;border-bottom:1px solid #ddd;text-align:right;"
    "vertical-align:middle}"
    "th{background:#f2f2f2}"
    ".l{text-align:left}"
    "table.kv th{text-align:left;background:none;font-weight:normal;color:#555}"
    "table.kv td{text-align:left}"
    "figure{margin:1em 0}figure svg{max-width:100%;height:auto}"
    "figcaption{color:#555;font-size:.9em}"
    "svg.ci{vertical-align:middle;margin-right:.4em}"
    ".ci .t{fill:#e6e6e6}.ci .b{fill:#7fb4de}.ci .p{fill:#08306b}"
    "details>summary{cursor:pointer;color:#0072b2;margin:.5em 0}"
    ".note{color:#555;font-size:.9em}"
    ".lead{background:#f4f8fb;border-left:4px solid #0072b2;padding:.5em 1em}"
    "code{background:#f4f4f4;padding:0 .2em}";

std::string field(Parameter parameter) { return std::string(parameterFieldName(parameter)); }

// Digits are grouped by three from the right with a space: 1234567 gives "1 234 567" and -1000
// gives "-1 000". The sign is removed first so no separator follows it.
std::string grouped(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

// Decimal units apply. Below 1000 only the grouped byte count is shown. From 1000 a kB figure to
// one decimal is added, and from 1 000 000 an MB figure instead.
std::string sizeText(std::int64_t bytes) {
  std::string text = grouped(bytes) + " B";
  if (bytes >= 1000 * 1000)
    text += " (" + fixedNumber(static_cast<double>(bytes) / 1e6, 1) + " MB)";
  else if (bytes >= 1000)
    text += " (" + fixedNumber(static_cast<double>(bytes) / 1e3, 1) + " kB)";
  return text;
}

// share is a fraction and is multiplied by 100 before formatting.
std::string percent(double share, int decimals = 0) {
  return fixedNumber(share * 100.0, decimals) + " %";
}

// Values below 1e-300 are shown as a bound, with '<' already escaped. From 0.001 up they get four
// decimals, and below that three significant digits.
std::string pText(double p) {
  if (p < 1e-300) return "&lt; 1e-300";
  if (p >= 0.001) return fixedNumber(p, 4);
  return significantNumber(p, 3);
}

// The row of a key and its value; `value` is HTML already.
std::string keyRow(const char* key, const std::string& value) {
  return std::string("<tr><th>") + key + "</th><td>" + value + "</td></tr>\n";
}

// A small bar: the Wilson interval over the track from 0 to 1, a mark at the share.
std::string intervalBar(double share, const HitInterval& interval) {
  // Positions are percentages of the 100-unit track, clamped to [0, 1] first. The 1.5-wide mark is
  // moved left by 0.75 to centre it on the share. It is clamped to [0, 98.5] so it stays on the
  // track: a share of 0.4 places it from 39.25 to 40.75 before rounding.
  const auto at = [](double v) { return fixedNumber(std::clamp(v, 0.0, 1.0) * 100.0, 1); };
  return "<svg class=\"ci\" width=\"100\" height=\"10\" viewBox=\"0 0 100 10\">"
         "<rect class=\"t\" width=\"100\" height=\"10\"/><rect class=\"b\" x=\"" +
         at(interval.low) + "\" width=\"" + at(interval.high - interval.low) +
         "\" height=\"10\"/><rect class=\"p\" x=\"" +
         fixedNumber(std::clamp(share * 100.0 - 0.75, 0.0, 98.5), 1) +
         "\" width=\"1.5\" height=\"10\"/></svg>";
}

std::string figureHtml(const ReportPage& page, const std::string& name,
                       const std::string& caption) {
  // If the name has no picture, the figure and its caption are both left out.
  const auto picture = page.pictures.find(name);
  if (picture == page.pictures.end()) return {};
  return "<figure>" + picture->second + "<figcaption>" + caption + "</figcaption></figure>\n";
}

// A legend of the palette from `low` to `high` as a gradient bar, for the page's text.
std::string paletteLegend(const std::string& id, const std::string& label, const std::string& low,
                          const std::string& high) {
  // The rect finds its gradient by id, so each legend on the page needs its own id; the
  // interactions section passes two. Each palette stop becomes one gradient stop.
  std::string out = "<p class=\"note\">" + label + ": " + low + " " +
                    "<svg width=\"160\" height=\"12\" viewBox=\"0 0 160 12\" "
                    "style=\"vertical-align:middle\"><defs><linearGradient id=\"" +
                    id + "\">";
  for (const PaletteStop& stop : kReportPalette)
    out += "<stop offset=\"" + fixedNumber(stop.position, 3) + "\" stop-color=\"" + stop.colour +
           "\"/>";
  out += "</linearGradient></defs><rect width=\"160\" height=\"12\" fill=\"url(#" + id +
         ")\"/></svg> " + high + "</p>\n";
  return out;
}

// Writes the file section and, when present, the experiment section. Values read from the file or
// the parameter file go through htmlText.
void header(std::string& out, const ReportPage& page) {
  const SweepSummary& s = page.summary;
  out += "<section id=\"datoteka\">\n<h2>Datoteka</h2>\n<table class=\"kv\">\n";
  out += keyRow("Izlazna datoteka", "<code>" + htmlText(page.file.name) + "</code>");
  out += keyRow("Veličina", sizeText(page.file.size));
  out += keyRow("Izmijenjena", htmlText(page.file.modified));
  out += keyRow("Kombinacije", grouped(static_cast<std::int64_t>(s.ranked.size())));
  // The rows that read the run range and the value lists are written only when there are
  // combinations.
  if (!s.ranked.empty()) {
    out += keyRow("Pokretanja po kombinaciji",
                  s.fewestRuns == s.mostRuns
                      ? std::to_string(s.mostRuns)
                      : std::to_string(s.fewestRuns) + "–" + std::to_string(s.mostRuns));
    out += keyRow("Pokretanja", grouped(s.runs));
    std::string varied, fixed;
    // Every parameter is visited in parameter order. One with more than one value counts as varied
    // and shows its count and range, from the first and last entries of its sorted list. Otherwise
    // its single value is listed as fixed.
    for (int p = 0; p < kParameterCount; ++p) {
      const auto& values = s.values[static_cast<std::size_t>(p)];
      const std::string name = field(static_cast<Parameter>(p));
      if (values.size() > 1) {
        varied += (varied.empty() ? "" : ", ") + name + " (" + std::to_string(values.size()) +
                  " vrijednosti: " + std::to_string(values.front()) + "–" +
                  std::to_string(values.back()) + ")";
      } else {
        fixed += (fixed.empty() ? "" : ", ") + name + " = " + std::to_string(values.front());
      }
    }
    out += keyRow("Parametri koji se mijenjaju", varied.empty() ? "nijedan" : varied);
    if (!fixed.empty()) out += keyRow("Stalni parametri", fixed);
  }
  out += "</table>\n";
  // runRecords counts every run in the file, while runs counts only those in ranked combinations.
  // A positive difference is reported as a note.
  const std::int64_t outside = static_cast<std::int64_t>(s.runRecords) - s.runs;
  if (outside > 0)
    out += "<p class=\"note\">" + grouped(outside) +
           " pokretanja iz datoteke nije u izvještaju: njihove kombinacije nemaju zapisane "
           "#ANA retke.</p>\n";
  if (s.ranked.empty())
    out +=
        "<p class=\"lead\">Datoteka nema nijedne kombinacije sa zapisanim #ANA redcima, pa "
        "nema rezultata za prikaz.</p>\n";

  if (page.experiment) {
    const Experiment& e = page.experiment->experiment;
    out += "<h3>Eksperiment</h3>\n<table class=\"kv\">\n";
    out +=
        keyRow("Parametarska datoteka", "<code>" + htmlText(page.experiment->fileName) + "</code>");
    out += keyRow("Vrsta selekcije", e.tournament() ? "Turnirska" : "Eliminacijska");
    out +=
        keyRow("Prikaz", e.representation == Representation::Binary ? "Binarni" : "Pokretna točka");
    out += keyRow("Redni broj funkcije", std::to_string(e.RBR_FJE));
    out += keyRow("Dimenzija", std::to_string(e.DIM));
    std::string bounds;
    // The loop bound is DIM clamped to [0, kMaxDim], so at most kMaxDim bound pairs are read.
    for (int i = 0; i < std::clamp(e.DIM, 0, kMaxDim); ++i)
      bounds += (i ? "<br>" : "") + std::string("x") + std::to_string(i + 1) + ": [" +
                fixedNumber(e.lower[static_cast<std::size_t>(i)], 6) + ", " +
                fixedNumber(e.upper[static_cast<std::size_t>(i)], 6) + "]";
    out += keyRow("Granice", bounds);
    out += keyRow("Broj iteracija", std::to_string(e.I));
    out += keyRow("Format ispisa", "<code>" + htmlText(e.printFormat) + "</code>");
    out += "</table>\n";
  }
  out += "</section>\n";
}

void leaderboardRows(std::string& out, const std::vector<RunRecord>& ranked, std::size_t begin,
                     std::size_t end) {
  // Ten columns: rank, four parameters, runs, ANA1, the interval cell, ANA2 and ANA3.
  out +=
      "<table class=\"rang\">\n<thead><tr><th>Rbr.</th><th>V_POP</th><th>BR_B</th><th>M</th>"
      "<th>BR_MUT</th><th>Pokretanja</th><th>ANA1</th><th class=\"l\">Udio pogodaka, "
      "interval 95 % (Wilson)</th><th>ANA2</th><th>ANA3</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = begin; i < end; ++i) {
    const RunRecord& r = ranked[i];
    const CombinationFields f = combinationFields(r);
    out += "<tr><td>" + std::to_string(i + 1) + ".</td>";
    // combinationFields gives eight values, used here as four parameters, runs, ANA1, ANA2 and
    // ANA3. The interval cell is written at k == 6, just before values[6], so it sits between ANA1
    // and ANA2 as the header has it.
    for (int k = 0; k < 7; ++k) {
      if (k == 6) {
        out += "<td class=\"l\">";
        // The interval cell stays empty when hitInterval gives nothing for the record.
        if (const auto interval = hitInterval(r.ANA1, r.runs))
          out += intervalBar(r.ANA1, *interval) + percent(interval->low) + " – " +
                 percent(interval->high);
        out += "</td>";
      }
      out += "<td>" + htmlText(f.values[k]) + "</td>";
    }
    out += "<td>" + htmlText(f.values[7]) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

void leaderboard(std::string& out, const SweepSummary& s) {
  out += "<section id=\"poredak\">\n<h2>Poredak kombinacija</h2>\n<p>Poredano po: " +
         std::string(evaluationListText(s.evaluation)) + " (" +
         (s.evaluation == Evaluation::Hits    ? "ANA1, najveći prvi"
          : s.evaluation == Evaluation::Speed ? "ANA2, najmanji prvi, bez pogotka (-1) zadnji"
                                              : "ANA3, najveći prvi") +
         "); jednake vrijednosti po V_POP*1000+BR_B*100+M*10+BR_MUT. ANA1 je udio pokretanja "
         "koja su pogodila optimum, ANA2 prosječna iteracija pogotka, ANA3 prosjek najboljih "
         "rezultata.</p>\n";
  // At most kLeaderboardRows rows are shown openly. The rest go into a collapsed details block
  // whose rank numbers continue where the first table stopped.
  const std::size_t shown = std::min(s.ranked.size(), kLeaderboardRows);
  leaderboardRows(out, s.ranked, 0, shown);
  if (s.ranked.size() > shown) {
    out += "<details>\n<summary>Ostale kombinacije (" +
           grouped(static_cast<std::int64_t>(s.ranked.size() - shown)) + ")</summary>\n";
    leaderboardRows(out, s.ranked, shown, s.ranked.size());
    out += "</details>\n";
  }
  out += "</section>\n";
}

void mainEffectsSection(std::string& out, const ReportPage& page) {
  out += "<section id=\"glavni-efekti\">\n<h2>Glavni efekti</h2>\n";
  out +=
      "<p>Za svaki parametar koji se mijenja: udio pogodaka (s intervalom pouzdanosti 95 %) i "
      "prosjek ANA3 za svaku njegovu vrijednost, zbrojeno preko svih ostalih parametara. "
      "Razlikuju li se udjeli pogodaka među vrijednostima, ispituje χ²-test nezavisnosti na "
      "zbrojenim brojevima pogodaka i promašaja; p-vrijednosti su korigirane Holmovom "
      "metodom preko ispitanih parametara.</p>\n";

  // The parameter whose values differ most in hit share, in one sentence.
  const MainEffect* strongest = nullptr;
  // The largest share range wins, and on a tie the earlier parameter stays. Effects without a
  // range are skipped.
  for (const MainEffect& effect : page.effects)
    if (effect.shareRange && (!strongest || *effect.shareRange > *strongest->shareRange))
      strongest = &effect;
  // If the largest range is 0, every effect's levels share one hit share, and this gets its own
  // sentence instead.
  if (strongest && *strongest->shareRange > 0.0) {
    out += "<p class=\"lead\">Najveća razlika u udjelu pogodaka: <strong>" +
           field(strongest->parameter) + "</strong> (" +
           std::string(parameterListText(strongest->parameter)) + "), " +
           fixedNumber(*strongest->shareRange * 100.0, 1) +
           " postotnih bodova između najbolje i najlošije vrijednosti";
    if (strongest->holmP) out += ", p (Holm) = " + pText(*strongest->holmP);
    out += ".</p>\n";
  } else if (strongest) {
    out += "<p class=\"lead\">Udio pogodaka jednak je za sve vrijednosti svih parametara.</p>\n";
  }

  out += figureHtml(page, effectsFigureName(ReportQuantity::HitShare),
                    "Udio pogodaka po vrijednostima parametara, s intervalom 95 % (Wilson); "
                    "svi paneli imaju istu os.");
  out += figureHtml(page, effectsFigureName(ReportQuantity::MeanANA3),
                    "Prosjek ANA3 po vrijednostima parametara (prosjek kombinacija, težina je "
                    "broj pokretanja); svi paneli imaju istu os.");

  out +=
      "<table>\n<thead><tr><th class=\"l\">Parametar</th><th>Vrijednosti</th><th>Raspon "
      "udjela pogodaka</th><th>χ²</th><th>Stupnjevi slobode</th><th>p</th><th>p "
      "(Holm)</th><th>Cramérov V</th></tr></thead>\n<tbody>\n";
  for (const MainEffect& effect : page.effects) {
    out += "<tr><td class=\"l\">" + field(effect.parameter) + "</td><td>" +
           std::to_string(effect.levels.size()) + "</td><td>" +
           (effect.shareRange ? fixedNumber(*effect.shareRange * 100.0, 1) + " %" : "–") + "</td>";
    // mainEffects sets holmP for every effect that has a test, so reading it here depends on that
    // pairing.
    if (effect.test)
      out += "<td>" + fixedNumber(effect.test->statistic, 3) + "</td><td>" +
             std::to_string(effect.test->degreesOfFreedom) + "</td><td>" +
             pText(effect.test->pValue) + "</td><td>" + pText(*effect.holmP) + "</td><td>" +
             fixedNumber(effect.test->cramersV, 3) + "</td>";
    else
      out +=
          "<td colspan=\"5\" class=\"l\">test nije moguć: svi ishodi su jednaki (samo "
          "pogoci ili samo promašaji)</td>";
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";

  out += "<details>\n<summary>Vrijednosti po parametrima</summary>\n";
  for (const MainEffect& effect : page.effects) {
    out += "<h3>" + field(effect.parameter) +
           "</h3>\n<table>\n<thead><tr><th>Vrijednost</th>"
           "<th>Kombinacije</th><th>Pokretanja</th><th>Pogoci</th><th class=\"l\">Udio "
           "pogodaka, interval 95 %</th><th>Prosjek ANA3</th></tr></thead>\n<tbody>\n";
    for (const EffectLevel& level : effect.levels) {
      const PooledAggregates& p = level.pooled;
      out += "<tr><td>" + std::to_string(level.value) + "</td><td>" + grouped(p.combinations()) +
             "</td><td>" + grouped(p.hitRuns()) + "</td><td>" + grouped(p.hits()) +
             "</td><td class=\"l\">";
      // hitShare and hitInterval are both present exactly when hitRuns is nonzero, so the interval
      // check also covers reading the share.
      if (const auto interval = p.hitInterval())
        out += intervalBar(*p.hitShare(), *interval) + percent(*p.hitShare(), 1) + " (" +
               percent(interval->low) + " – " + percent(interval->high) + ")";
      out += "</td><td>" + (p.meanANA3() ? fixedNumber(*p.meanANA3(), 6) : "–") + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }
  out += "</details>\n</section>\n";
}

void interactionsSection(std::string& out, const ReportPage& page) {
  out += "<section id=\"interakcije\">\n<h2>Interakcije</h2>\n";
  out +=
      "<p>Za svaki par parametara koji se mijenjaju: toplinske karte udjela pogodaka i "
      "prosjeka ANA3 po vrijednostima para. Svaki panel pokazuje jednu kombinaciju "
      "vrijednosti ostalih parametara (naslov panela); sive ćelije nemaju kombinaciju. Svi "
      "paneli jedne veličine dijele istu ljestvicu boja.</p>\n";
  out += paletteLegend("ljestvica-pogoci", "Udio pogodaka", "0 %", "100 %");
  // The hit-share legend always spans 0 to 100 %. The ANA3 legend appears only when some kept cell
  // has a mean.
  if (const auto range = ana3Range(page.pairs))
    out += paletteLegend("ljestvica-ana3", "Prosjek ANA3", significantNumber(range->low, 4),
                         significantNumber(range->high, 4));
  for (const PairInteraction& pair : page.pairs) {
    out += "<h3>" + field(pair.x) + " × " + field(pair.y) + "</h3>\n";
    // The note appears only when the panel limit cut panels from this pair.
    if (pair.panelCount > pair.panels.size())
      out += "<p class=\"note\">Prikazano je prvih " + std::to_string(pair.panels.size()) + " od " +
             std::to_string(pair.panelCount) +
             " panela (po vrijednostima ostalih parametara); ostali su izostavljeni.</p>\n";
    out += figureHtml(
        page, pairFigureName(pair, ReportQuantity::HitShare),
        "Udio pogodaka (%): " + field(pair.x) + " (vodoravno) i " + field(pair.y) + " (okomito).");
    out += figureHtml(
        page, pairFigureName(pair, ReportQuantity::MeanANA3),
        "Prosjek ANA3: " + field(pair.x) + " (vodoravno) i " + field(pair.y) + " (okomito).");
  }
  out += "</section>\n";
}

void dataSection(std::string& out, const ReportPage& page) {
  // The last extension is dropped unless the dot is the first character. "out.txt" gives
  // "out.csv", and ".hidden" gives ".hidden.csv".
  std::string stem = page.file.name;
  if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
    stem.resize(dot);
  // The CSV is embedded as a base64 data URL, so the page needs no separate file, and its
  // characters need no escaping in the href.
  out += "<section id=\"podaci\">\n<h2>Podaci</h2>\n<p><a download=\"" + htmlText(stem) +
         ".csv\" href=\"data:text/csv;charset=utf-8;base64," + base64(page.csv) +
         "\">Preuzmi podatke (CSV, " +
         grouped(static_cast<std::int64_t>(page.summary.ranked.size())) +
         " kombinacija)</a></p>\n<p class=\"note\">Stupci: " + kAnalyzeCsvHeader +
         "; isto što ispisuje <code>kelmo-analyze --format csv</code>.</p>\n</section>\n";
}

}  // namespace

std::string sweepReportHtml(const ReportPage& page) {
  std::string out;
  // Capacity is a size estimate from the row count and the CSV length. It only limits
  // reallocations and does not change the output.
  out.reserve(64 * 1024 + page.summary.ranked.size() * 700 + page.csv.size() * 2);
  out +=
      "<!DOCTYPE html>\n<html lang=\"hr\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
      "Izvještaj o rezultatima: " +
      htmlText(page.file.name) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  out += "<h1>Izvještaj o rezultatima</h1>\n";
  header(out, page);
  // Without combinations the page ends after the header section, which already says there is
  // nothing to show. The effects and interactions sections are also skipped when their lists are
  // empty.
  if (!page.summary.ranked.empty()) {
    leaderboard(out, page.summary);
    if (!page.effects.empty()) mainEffectsSection(out, page);
    if (!page.pairs.empty()) interactionsSection(out, page);
    dataSection(out, page);
  }
  out += "</body>\n</html>\n";
  return out;
}

// Formats the time in the local time zone as day.month.year. hour:minute:second. The result is
// empty when localtime_r fails, or when strftime returns 0 because the text does not fit in 64
// bytes.
std::string reportDate(std::int64_t secondsSinceEpoch) {
  const time_t time = static_cast<time_t>(secondsSinceEpoch);
  struct tm local {};
  if (!localtime_r(&time, &local)) return {};
  char text[64];
  const std::size_t length = strftime(text, sizeof text, "%d.%m.%Y. %H:%M:%S", &local);
  return std::string(text, length);
}

}  // namespace kelmo
