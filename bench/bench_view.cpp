// The main view with a large table: opening a table of 100,000 monitor-message
// lines (reading the file and filling the view), and repainting the view
// after a check. Runs offscreen; it measures, it asserts nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "definitions/text_reader.h"
#include "gui/common/ui_text.h"
#include "gui/main/lint_findings.h"
#include "gui/main/table_model.h"
#include "gui/main/vexorin_view.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "session/session_state.h"
#include "tests/support/memory_settings_store.h"

namespace {

// Sets the size of the generated table and also the last row, kLines - 1, that
// BM_RepaintAfterCheck moves to.
constexpr long kLines = 100000;

// A text definition file of `n` monitor-message lines with varied conditions,
// schedules and actions.
std::string MonitorTable(long n) {
    std::string out = "@@@ EVNTACTDEF @@@ V3.00\r\n";
    // Room for about 420 bytes per definition, 42 MB for 100,000, taken at once to avoid repeated
    // copying as the text grows. It is only an estimate; the string still grows if it falls short.
    out.reserve(static_cast<std::size_t>(n) * 420);
    auto line = [&out](const std::string& text) {
        out += text;
        out += "\r\n";
    };
    for (long i = 0; i < n; ++i) {
        const std::string id = std::to_string(i);
        line("[DEFSTART]");
        // DEFNUM counts from 1 while i counts from 0, so definition 1 carries the texts with id 0.
        line("DEFNUM " + std::to_string(i + 1));
        line(i % 29 == 0 ? "DEFFLAG 1" : "DEFFLAG 0");
        line("DEFFROM 1");
        line("EVNTTYPE 1");
        // This count agrees with the two action blocks written below, ACTMSG and ACTSNMP; adding
        // or dropping a block means changing it too.
        line("ACTNUM 2");
        line("ALLTIMEFLG 0");
        line("[EVNTSTART]");
        line("HOSTSPC " + std::to_string(i % 4));
        // HOST is written only where HOSTSPC is 1, that is for i = 1, 5, 9 and so on. The doubled
        // backslashes put a single one in the file, so the dots of the pattern are literal.
        if (i % 4 == 1) {
            line("HOST host" + id + "\\.example\\.com");
        }
        line("EVNTSPC 1");
        line("EVNTTYPE System");
        line("LBLSPC 1");
        line("LABEL AGNT" + id);
        // The short cycles make neighbouring rows differ: HOSTSPC repeats every 4 lines and
        // ERRKIND every 5, so their combinations repeat only after 20.
        line("ERRKIND " + std::to_string(i % 5));
        line("REPNUMSPC 1");
        line("REPNUM " + std::to_string(i % 1000));
        line("MSGTXTSPC 1");
        line("MSGTXT disk .* is full on volume " + id + " of the storage array");
        line("MSGTYPE 4");
        line("ATTRKIND " + std::to_string(i % 5));
        line("[EVNTEND]");
        line("[ACTCONDSTART]");
        line(i % 3 == 0 ? "ACTRANGE 2" : "ACTRANGE 1");
        line("ACTDAY 1");
        line("CALENDAR office");
        line("ACTTIME 2");
        line("STARTTIME 0900");
        line("ENDTIME 1730");
        line("[ACTCONDEND]");
        line("[ACTSTART]");
        line("ACTMSGSTART");
        line("SENDUP 1");
        line("LOGWRITE " + std::to_string(i % 2));
        line("ACTMSGEND");
        line("ACTSNMPSTART");
        line("PRACMETH 2");
        line("CMTYNAME public");
        line("HOST manager");
        line("MSG disk full");
        line("MSGKIND 0");
        line("ACTSNMPEND");
        line("[ACTEND]");
        line("[DEFEND]");
    }
    return out;
}

const std::string& TableFile() {
    static const std::string path = [] {
        // The stream is a temporary, closed at the end of its statement, so the text is on disk
        // before any caller reads the path.
        std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                           "/bench_view_table.abevtact";
        std::ofstream(file, std::ios::binary) << MonitorTable(kLines);
        return file;
    }();
    return path;
}

// One main window with its view, and the state, store and sink the view is given. Members are
// destroyed in reverse order, so the frame goes first and deletes the view while the objects
// passed to it still exist.
struct ViewHarness {
    SessionState state;
    MemorySettingsStore store;
    SilentSink sink;
    QMainWindow frame;
    CVexorinView* view;

    ViewHarness() {
        // Column names come from consecutive string ids starting at 30101; only columns 0, 1 and 9
        // are shown.
        for (int i = 0; i < kActionColumns; ++i) {
            state.actionColumns[i].name = UiText().Text(30101 + i);
            state.actionColumns[i].shown = i == 0 || i == 1 || i == 9;
        }
        state.NumberActionColumns();
        // Linted as in the program.
        view = new CVexorinView(state, store, UiText(), sink, {LintFindingsExtension()});
        // The frame takes ownership of the view here, so the raw pointer must not be deleted.
        frame.setCentralWidget(view);
        frame.resize(705, 480);
        frame.show();
        // Handles the events pending from show() now, so they don't fall into a measured step
        // later.
        QApplication::processEvents();
    }
};

// Reading the file, then the view's first filling: what the user waits for
// after confirming the start-up dialog.
void BM_OpenTable100k(benchmark::State& st) {
    const std::string& file = TableFile();
    for (auto _ : st) {
        // Built anew each round, so every opening starts from an empty state; creating and
        // destroying the window is part of the measured time.
        ViewHarness h;
        TableLoad load = ReadTextDefinitionFile(file);
        // Only the table is moved out of load, so its code and stopLine can still be read below.
        // The table has to be in the state before InitialUpdate fills the view from it.
        h.state.table = std::move(load.table);
        h.view->InitialUpdate(nullptr);
        // repaint() paints at once, whereas update() would only queue the work and leave it out of
        // the time.
        h.view->viewport()->repaint();
        st.counters["rows"] = h.view->TableModel()->rowCount();
        st.counters["code"] = load.code;
        // A failed read is reported on stderr but doesn't stop the run, so check the rows and code
        // counters before trusting a time.
        if (load.code < 0) {
            std::fprintf(stderr, "table not read: code %d at line %d\n", load.code, load.stopLine);
        }
    }
}
BENCHMARK(BM_OpenTable100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Filling the view alone (the table already in memory): Reload's share.
void BM_FillView100k(benchmark::State& st) {
    ViewHarness h;
    h.state.table = ReadTextDefinitionFile(TableFile()).table;
    // The first filling is done outside the loop, so each round measures a refill of a view that
    // is already populated.
    h.view->InitialUpdate(nullptr);
    for (auto _ : st) {
        h.view->Refill();
        h.view->viewport()->repaint();
    }
    st.counters["rows"] = h.view->TableModel()->rowCount();
}
BENCHMARK(BM_FillView100k)->Unit(benchmark::kMillisecond);

// After a check: new results everywhere, then one repaint of the visible
// rows, at the top and at the end of the table.
void BM_RepaintAfterCheck(benchmark::State& st) {
    ViewHarness h;
    h.state.table = ReadTextDefinitionFile(TableFile()).table;
    h.view->InitialUpdate(nullptr);
    // A fixed seed gives the same sequence of results in every run, so times can be compared.
    std::mt19937 random(7);
    const int32_t values[] = {RESULT_MATCH, RESULT_NO_MATCH, RESULT_UNKNOWN, LINE_UNKNOWN};
    // Argument 1 scrolls to the end by moving the focus to row 99,999; argument 0 leaves the view
    // at the top.
    if (st.range(0) == 1) {
        h.view->MoveFocus(SELECT_ROW, static_cast<int>(kLines) - 1);
    }
    for (auto _ : st) {
        // Writing results into every cell of the table would swamp the repaint, so it is left out
        // of the time.
        st.PauseTiming();
        for (auto& result : h.state.results) {
            for (auto& cell : result) {
                cell = values[random() % 4];
            }
        }
        st.ResumeTiming();
        h.view->RepaintResults();
        h.view->viewport()->repaint();
    }
    st.counters["rows"] = h.view->TableModel()->rowCount();
}
BENCHMARK(BM_RepaintAfterCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of using BENCHMARK_MAIN, because a QApplication must exist before any
// benchmark creates a widget.
int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    // Set before the benchmarks run, since ViewHarness takes its column names from UiText().
    SetUiText(MakeTextContext(UiLanguage::English, CODEPAGE_UTF8));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(TableFile().c_str());
    return 0;
}
