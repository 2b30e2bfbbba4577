#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <functional>
#include <optional>

// A status text as a notice: assistive technology knows it as a notification, and
// announce() has a screen reader speak it, wherever the focus is (the outcome of a
// transfer, for one, would otherwise go unheard).
class StatusNotice : public QLabel {
    Q_OBJECT
public:
    explicit StatusNotice(QWidget* parent = nullptr);

    // Has the text spoken once its window is active: a screen reader ignores what
    // an inactive window says, and speaks a window that becomes active, cutting off
    // what it was saying. A notice without text is not announced.
    void announce();

    // At most one announcement per `intervalMs`: a text announced sooner is spoken
    // when the interval is over, the latest text if it changed again meanwhile, so
    // a quick run of changes (a transfer's steps) does not drown the screen reader.
    // Tests give their own clock and their own way to run a step later.
    using Clock = std::function<qint64()>;
    using Scheduler = std::function<void(int delayMs, std::function<void()> due)>;
    void setPacing(int intervalMs, Clock clock = {}, Scheduler schedule = {});
    // Something else in the window was just spoken: the interval starts now.
    void notePacedAnnouncement();

signals:
    // The text just announced.
    void announced(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void announceNow();

    bool pending_ = false;

    int intervalMs_ = 0;
    Clock clock_;
    Scheduler schedule_;
    QElapsedTimer elapsed_;
    std::optional<qint64> lastAnnouncedMs_;
    bool due_ = false; // an announcement waits for the interval to end
    QString spoken_;   // the text announced last
};
