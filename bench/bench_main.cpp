// Runs every benchmark in one process and prints our figures as ratios to their floors.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Prints the usual console table while keeping each benchmark's time, so that PrintRatios can
// divide them once all have run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &Runs) override
    {
        // With repetitions the median stands for the benchmark; a single run stands for itself.
        for (const Run &R : Runs) {
            const std::string Name = R.run_name.function_name;
            // Brought to nanoseconds so that runs reported in different units can be divided: 2.5
            // us is kept as 2500.
            const double Time = R.GetAdjustedRealTime() * ToNanos(R.time_unit);
            if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "median")
                Medians[Name] = Time;
            else if (R.run_type == Run::RT_Iteration && R.iterations > 0 && !Medians.count(Name))
                Nanos[Name] = Time;
        }
        // Done after the loop, so a median replaces a single repetition's time whichever was
        // reported first.
        for (const auto &[Name, Time] : Medians)
            Nanos[Name] = Time;
        ConsoleReporter::ReportRuns(Runs);
    }

    // Call after the benchmarks have run. The goal is only printed beside its ratio; missing it
    // does not change the exit status.
    void PrintRatios() const
    {
        std::printf("\nRatios (lower is better):\n");
        Ratio("BM_Frame_Ours", "BM_Floor_PlainQt", "goal <= 0.50");
        Ratio("BM_Frame_OursNoOverlays", "BM_Floor_PlainQt", "");
        Ratio("BM_Frame_Ours_Ratio1_5", "BM_Floor_PlainQt_Ratio1_5", "");
        Ratio("BM_Frame_Ours_Ratio2", "BM_Floor_PlainQt_Ratio2", "");
        Ratio("BM_Frame_Ours", "BM_Floor_WhiteFill", "");
        Ratio("BM_Floor_WhiteFill", "BM_Floor_Memset", "");
    }

private:
    static double ToNanos(benchmark::TimeUnit Unit)
    {
        switch (Unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
    void Ratio(const std::string &Ours, const std::string &Floor, const char *Goal) const
    {
        // A pair is skipped when either side did not run, as under a benchmark filter, or when the
        // floor's time is zero and could not divide.
        const auto A = Nanos.find(Ours), B = Nanos.find(Floor);
        if (A == Nanos.end() || B == Nanos.end() || B->second <= 0)
            return;
        std::printf("  %-26s / %-25s = %6.3f  (%.1f us / %.1f us)  %s\n", Ours.c_str(), Floor.c_str(),
                    A->second / B->second, A->second / 1000, B->second / 1000, Goal);
    }

    std::map<std::string, double> Nanos;
    std::map<std::string, double> Medians;
};

}  // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which chooses its platform plugin when constructed. A value
    // already set is kept, so the benchmarks can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Needed before any benchmark runs, since they create widgets and fonts.
    QApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
