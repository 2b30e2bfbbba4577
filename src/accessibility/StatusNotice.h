#pragma once

#include <QLabel>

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

signals:
    // The text just announced.
    void announced(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void announceNow();

    bool pending_ = false;
};
