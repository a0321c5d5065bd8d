// During a run of large files (ten minutes of stereo audio each, two for each converter, so
// all of them are busy), the largest gap between two ticks of a 10 ms repeating timer of the
// window. Goal: at most 30 ms. The same timer left alone for a while gives the baseline of this
// machine. The run is done twice, so the second one also replaces the large results of the
// first, each flushed to the disk before it takes the earlier one's place.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "conversion/Converter.h"

namespace {

constexpr double kSeconds = 600;

class GapMeter {
public:
    explicit GapMeter(QObject* owner) : timer_(owner) {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, owner, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0) {
                largest_ = std::max(largest_, now - last_);
            }
            last_ = now;
            ++ticks_;
        });
    }
    void start() {
        largest_ = 0;
        last_ = -1;
        ticks_ = 0;
        clock_.start();
        timer_.start(10);
    }
    void stop() { timer_.stop(); }
    double largestMs() const { return static_cast<double>(largest_) / 1e6; }
    int ticks() const { return ticks_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 largest_ = 0;
    int ticks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    prepareBenchEnvironment();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const int files = 2 * Converter::ParallelConversions();
    const QStringList sources = makeWavFiles(dir.path(), files, kSeconds);
    Form1 form;
    form.show();
    GapMeter meter(&form);

    meter.start();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    meter.stop();
    const double idleGap = meter.largestMs();

    meter.start();
    QElapsedTimer clock;
    clock.start();
    const bool converted = convertThroughWindow(form, sources, dir.path()) &&
                           convertThroughWindow(form, sources, dir.path());
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    meter.stop();
    if (!converted) {
        std::fprintf(stderr, "the run did not convert every file\n");
        return 1;
    }
    const double runGap = meter.largestMs();
    std::printf("%d files of %.0f s stereo audio converted twice in %.2f s, %d timer ticks\n",
                files, kSeconds, seconds, meter.ticks());
    std::printf("largest gap, idle window : %.1f ms\n", idleGap);
    std::printf("largest gap, during run  : %.1f ms (goal <= 30 ms) %s\n", runGap,
                runGap <= 30 ? "PASS" : "FAIL");
    return runGap <= 30 ? 0 : 2;
}
