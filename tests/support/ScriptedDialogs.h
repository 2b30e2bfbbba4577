#pragma once

#include "dialogs/UserDialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Dialogs for tests: every answer is given in advance and every call is recorded.
// A message without a prepared answer is closed by its close box (Cancel's result),
// a chooser without one is cancelled; both count as unexpected.
class ScriptedDialogs : public UserDialogs {
public:
    struct Message {
        QString text;
        int kind = 0;
        quint16 buttons = 0;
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

    int showMessage(const ListIni&, const QString& text, int kind, quint16 buttons, QWidget*) override {
        messages.append({text, kind, buttons});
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
    QString nextFile(bool save, const FileDialogRequest& request) {
        fileRequests.append({save, request});
        if (fileAnswers.isEmpty()) {
            ++unexpected;
            return QString();
        }
        return fileAnswers.dequeue();
    }
};
