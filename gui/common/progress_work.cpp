#include "gui/common/progress_work.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "gui/common/ui_text.h"

namespace {

// Messages handed out per slice: small enough that a slice is quick.
constexpr std::size_t kSlice = 256;
constexpr int kPollMs = 15;
// Room beside a progress window's title for its frame's buttons.
constexpr int kTitleSpare = 160;
constexpr int kCountedLabel = 166058;

// The test delay runs on the worker thread too: it is copied under the lock,
// so that a test may replace it while a copy runs.
std::mutex& TestDelayLock() {
    static std::mutex lock;
    return lock;
}

std::function<void()>& TestDelay() {
    static std::function<void()> delay;
    return delay;
}

void RunTestDelay() {
    std::function<void()> delay;
    {
        const std::lock_guard<std::mutex> hold(TestDelayLock());
        delay = TestDelay();
    }
    if (delay) {
        delay();
    }
}

// The dialog, created hidden; Poll shows it once the delay has passed.
class DelayedProgress {
public:
    DelayedProgress(QWidget* parent, const QString& label)
        : dialog_(label, ResQString(165001), 0, 0, parent) {
        dialog_.setObjectName(QString::fromLatin1(kProgressDialogName));
        const QString title = ResQString(62010).trimmed();
        dialog_.setWindowTitle(title);
        // Wide enough that the window manager does not cut the title.
        dialog_.setMinimumWidth(dialog_.fontMetrics().horizontalAdvance(title) + kTitleSpare);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        // Shown by Poll, not by the dialog's own estimate.
        dialog_.setMinimumDuration(1 << 30);
        dialog_.reset();
        dialog_.hide();
        clock_.start();
    }
    // Shows the dialog when due and serves events; false once cancelled.
    bool Poll(const QString& label = QString()) {
        if (!dialog_.isVisible() && clock_.elapsed() >= kProgressDelayMs) {
            dialog_.show();
        }
        if (!label.isEmpty()) {
            dialog_.setLabelText(label);
        }
        QApplication::processEvents(QEventLoop::AllEvents, kPollMs);
        return !dialog_.wasCanceled();
    }
    // Shows the dialog at once, without waiting for the delay.
    void ShowNow() { dialog_.show(); }

    bool Cancelled() const { return dialog_.wasCanceled(); }
    // A bar that counts: `done` of `total`.
    void SetCount(std::size_t done, std::size_t total) {
        const int scale = total > static_cast<std::size_t>(INT32_MAX) ? 1000 : 1;
        dialog_.setRange(0, static_cast<int>(total / static_cast<std::size_t>(scale)));
        dialog_.setValue(static_cast<int>(done / static_cast<std::size_t>(scale)));
    }
    QProgressDialog& Dialog() { return dialog_; }

private:
    QProgressDialog dialog_;
    QElapsedTimer clock_;
};

// Hands out the inner stream's messages in slices, asking `proceed` after
// each whether to go on.
class SlicedStream final : public MessageStream {
public:
    SlicedStream(MessageStream& inner, std::function<bool(std::size_t)> proceed)
        : inner_(inner), proceed_(std::move(proceed)) {}

    bool Next(std::vector<std::unique_ptr<CCheckMessage>>& batch, std::size_t max) override {
        batch.clear();
        if (stopped_) {
            return false;
        }
        const bool more = inner_.Next(batch, std::min(max, kSlice));
        notices_ = inner_.Notices();
        discarded_ = inner_.Discarded();
        skipped_ = inner_.Skipped();
        count_ = inner_.Count();
        RunTestDelay();
        if (!proceed_(count_)) {
            stopped_ = true;
            batch.clear();
            return false;
        }
        return more;
    }

private:
    MessageStream& inner_;
    std::function<bool(std::size_t)> proceed_;
    bool stopped_ = false;
};

// The reader as seen by ReadWhole: its info, the sliced stream.
class SlicedReader final : public MsgReader {
public:
    explicit SlicedReader(const MsgReader& inner) : MsgReader(inner.Context()), inner_(inner) {}
    SourceOpen Open() override { return {}; }
    MsgSourceInfo Info() const override { return inner_.Info(); }

private:
    const MsgReader& inner_;
};

}  // namespace

void SetProgressTestDelay(std::function<void()> delay) {
    const std::lock_guard<std::mutex> hold(TestDelayLock());
    TestDelay() = std::move(delay);
}

bool RunWithBusyDialog(QWidget* parent, const QString& label, std::function<void()> work) {
    struct Shared {
        std::atomic<bool> done{false};
        std::function<void()> work;
    };
    auto shared = std::make_shared<Shared>();
    shared->work = std::move(work);
    QThreadPool::globalInstance()->start([shared] {
        RunTestDelay();
        shared->work();
        // What the work holds goes on this thread, also after a cancel.
        shared->work = nullptr;
        shared->done = true;
    });
    DelayedProgress progress(parent, label);
    // Waits on the event loop, looking at the work and the dialog now and then.
    bool finished = false;
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // A cancel counts even when the work has finished meanwhile.
        if (progress.Cancelled()) {
            loop.quit();
        } else if (shared->done) {
            finished = true;
            loop.quit();
        } else if (!progress.Poll()) {
            loop.quit();
        }
    });
    timer.start(kPollMs);
    if (!shared->done) {
        loop.exec();
    } else {
        finished = true;
    }
    return finished;
}

bool RunCountedWork(
    QWidget* parent, const QString& label, std::size_t total,
    const std::function<void(const std::function<bool(std::size_t)>& proceed)>& work) {
    struct Shared {
        std::atomic<bool> done{false};
        std::atomic<bool> stop{false};
        std::atomic<std::size_t> count{0};
    };
    auto shared = std::make_shared<Shared>();
    std::function<bool(std::size_t)> proceed = [shared](std::size_t count) {
        shared->count = count;
        RunTestDelay();
        return !shared->stop;
    };
    // The work reads the caller's data: it is always waited for.
    std::thread worker([&work, &proceed, shared] {
        work(proceed);
        shared->done = true;
    });
    // Modal for the application and up at once: from the start no window
    // can take away (close, free) what the work reads.
    DelayedProgress progress(parent, label);
    progress.Dialog().setWindowModality(Qt::ApplicationModal);
    progress.ShowNow();
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (shared->done || progress.Cancelled()) {
            loop.quit();
            return;
        }
        const std::size_t count = shared->count;
        progress.SetCount(count, total);
        if (!progress.Poll(
                label + QLatin1Char('\n') +
                ResFormat(kCountedLabel, {QString::number(count), QString::number(total)}))) {
            loop.quit();
        }
    });
    timer.start(kPollMs);
    if (!shared->done) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const bool cancelled = progress.Cancelled();
    shared->stop = cancelled;
    worker.join();
    return !cancelled;
}

SourceRead ReadWithProgress(MsgReader& reader, QWidget* parent, bool& cancelled) {
    cancelled = false;
    SourceOpen open = reader.Open();
    if (!open.stream) {
        return ReadWhole(std::move(open), reader);
    }
    DelayedProgress progress(parent, ResQString(165002));
    std::unique_ptr<MessageStream> inner = std::move(open.stream);
    SourceOpen sliced;
    sliced.notices = std::move(open.notices);
    sliced.stream = std::make_unique<SlicedStream>(*inner, [&](std::size_t count) {
        if (!progress.Poll(ResQString(165002) + QStringLiteral(" (%1)").arg(count))) {
            cancelled = true;
        }
        return !cancelled;
    });
    SourceRead read = ReadWhole(std::move(sliced), SlicedReader(reader));
    if (cancelled) {
        return SourceRead{};
    }
    return read;
}
