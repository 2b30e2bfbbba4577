#pragma once

#include "dialogs/UserDialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTest>
#include <functional>

// Dialogs for tests: every answer is given in advance and every call is recorded.
// A message without a prepared answer is closed by its close box (Cancel's result),
// a chooser without one is cancelled; both count as unexpected. When the dialogs go
// away at the end of a test, an unexpected dialog or an answer no dialog took fails
// the test, unless the test said it expects that.
class ScriptedDialogs : public UserDialogs {
public:
    ~ScriptedDialogs() override {
        if (QTest::currentTestFunction() && !QTest::currentTestFailed() && !allowUnanswered)
            verifyAllAnswered();
    }
    // Fails the current test when a dialog came without an answer or an answer is left.
    void verifyAllAnswered() const {
        if (unexpected > 0)
            QTest::qFail(qPrintable(QStringLiteral("%1 dialog(s) came without a prepared answer: %2")
                                        .arg(unexpected)
                                        .arg(lastTexts())),
                         __FILE__, __LINE__);
        else if (!messageAnswers.isEmpty() || !fileAnswers.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("%1 answer(s) were prepared for dialogs that never came")
                                        .arg(messageAnswers.size() + fileAnswers.size())),
                         __FILE__, __LINE__);
    }
    // For a test that leaves dialogs unanswered on purpose.
    bool allowUnanswered = false;

    struct Message {
        QString text;
        int kind = 0;
        quint16 buttons = 0;
        int defaultResult = 0; // the button asked to be the default; 0: the usual one
    };
    struct FileRequest {
        bool save = false;
        FileDialogRequest request;
    };
    struct PlatformMessage {
        PlatformKind kind = PlatformKind::Error;
        QString text;
    };

    QQueue<int> messageAnswers;
    // Runs as a message comes, before it is answered: a test looks at the window there.
    std::function<void(const Message&)> onMessage;
    QQueue<QString> fileAnswers; // an empty text cancels the chooser

    QList<Message> messages;
    QList<FileRequest> fileRequests;
    QList<PlatformMessage> platformMessages;
    int unexpected = 0;

    void answerMessage(int result) { messageAnswers.enqueue(result); }
    void answerFile(const QString& path) { fileAnswers.enqueue(path); }
    void clear() {
        messageAnswers.clear();
        fileAnswers.clear();
        messages.clear();
        fileRequests.clear();
        platformMessages.clear();
        unexpected = 0;
    }
    QStringList messageTexts() const {
        QStringList texts;
        for (const Message& m : messages)
            texts.append(m.text);
        return texts;
    }

    int showMessage(const ListIni&, const QString& text, int kind, quint16 buttons, QWidget*,
                    int defaultResult) override {
        messages.append({text, kind, buttons, defaultResult});
        if (onMessage)
            onMessage(messages.last());
        if (messageAnswers.isEmpty()) {
            ++unexpected;
            return 2;
        }
        return messageAnswers.dequeue();
    }
    QString getOpenFileName(const FileDialogRequest& request, QWidget*) override {
        return nextFile(false, request);
    }
    QString getSaveFileName(const FileDialogRequest& request, QWidget*) override {
        return nextFile(true, request);
    }
    void showPlatformMessage(PlatformKind kind, const QString& text, QWidget*) override {
        platformMessages.append({kind, text});
    }

private:
    QString lastTexts() const {
        QStringList texts = messageTexts();
        for (const FileRequest& r : fileRequests)
            texts.append(r.request.title);
        return texts.join(QStringLiteral(" | "));
    }
    QString nextFile(bool save, const FileDialogRequest& request) {
        fileRequests.append({save, request});
        if (fileAnswers.isEmpty()) {
            ++unexpected;
            return QString();
        }
        return fileAnswers.dequeue();
    }
};
