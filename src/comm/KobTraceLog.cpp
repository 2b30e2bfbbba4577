/*
 * Keeps one transfer's trace in a bounded deque and turns it into a file for support. A
 * KobTraceRecording makes itself its thread's current recording when constructed, restarting its
 * log, and puts back the one before when destroyed, so recordings nest per thread. While one is
 * current, KobTrace lines reach record(), which stamps them in milliseconds since the recording
 * began, and the NoteKob functions fill the log's header fields. text() builds the header and the
 * stamped lines, which save() writes out.
 */
#include "KobTraceLog.h"

#include "files/FileAccess.h"

// At least one line is kept: a limit of 0 or less becomes 1, so append always has room after
// dropping a line.
KobTraceLog::KobTraceLog(int maxLines) : maxLines_(qMax(1, maxLines)) {
}

void KobTraceLog::restart(const QDateTime& startedAt) {
    startedAt_ = startedAt;
    lines_.clear();
    dropped_ = 0;
    identification.clear();
    port.clear();
    transfer.clear();
}

void KobTraceLog::append(qint64 ms, const QString& text) {
    // At the limit the oldest line goes first: with a limit of 2, a third append drops the first
    // line and dropped_ becomes 1.
    if (int(lines_.size()) >= maxLines_) {
        lines_.pop_front();
        ++dropped_;
    }
    lines_.push_back(Line{ms, text});
}

namespace {

// The time with its offset from UTC, so that support can set it beside their own.
QString timeText(const QDateTime& time) {
    if (!time.isValid())
        return QStringLiteral("none");
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

QByteArray KobTraceLog::text(const QString& program) const {
    const auto orNone = [](const QString& value) { return value.isEmpty() ? QStringLiteral("none") : value; };
    QString header;
    header += QStringLiteral("Detvik communication trace\n");
    header += QStringLiteral("Program: ") + program + u'\n';
    header += QStringLiteral("Transfer: ") + orNone(transfer) + u'\n';
    header += QStringLiteral("KOB identification: ") + orNone(identification) + u'\n';
    header += QStringLiteral("KOB port: ") + orNone(port) + u'\n';
    header += QStringLiteral("Transfer started: ") + timeText(startedAt_) + u'\n';
    header += QStringLiteral("Trace lines: ") + QString::number(lines_.size());
    if (dropped_ > 0)
        header += QStringLiteral(" (the %1 lines before them were dropped)").arg(dropped_);
    header += QStringLiteral("\n\n");

    QByteArray bytes = header.toUtf8();
    for (const Line& line : lines_) {
        // Pads the milliseconds to eight characters, so 42 becomes six spaces then 42; longer
        // numbers are not cut.
        bytes += QString::number(line.ms).rightJustified(8).toUtf8();
        bytes += " ms  ";
        bytes += line.text.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

bool KobTraceLog::save(const QString& path, const QString& program, FileProblem* problem) const {
    const QByteArray bytes = text(program);
    return WriteFileBytes(path, bytes, problem);
}

namespace {

// Each thread records on its own: the user interface's transfers never meet a
// presence look on a worker thread.
thread_local KobTraceRecording* currentRecording = nullptr;

} // namespace

KobTraceRecording::KobTraceRecording(KobTraceLog& log, KobClock& clock, const QDateTime& startedAt)
    : log_(log), clock_(clock), startUs_(clock.nowUs()), previous_(currentRecording) {
    log_.restart(startedAt);
    currentRecording = this;
}

KobTraceRecording::~KobTraceRecording() {
    currentRecording = previous_;
}

KobTraceRecording* KobTraceRecording::current() {
    return currentRecording;
}

void KobTraceRecording::record(const QString& text) {
    // Integer division turns microseconds into whole milliseconds: 2999 µs after the start is
    // stamped 2 ms.
    log_.append((clock_.nowUs() - startUs_) / 1000, text);
}

void NoteKobIdentification(const QString& identification) {
    if (KobTraceRecording* recording = KobTraceRecording::current())
        recording->log().identification = identification;
}

void NoteKobPort(const QString& port) {
    if (KobTraceRecording* recording = KobTraceRecording::current())
        recording->log().port = port;
}

void NoteKobTransfer(const QString& transfer) {
    KobTraceRecording* recording = KobTraceRecording::current();
    // Only the first note names the transfer; later ones leave it as it is.
    if (recording && recording->log().transfer.isEmpty())
        recording->log().transfer = transfer;
}
