#pragma once

#include <QMainWindow>

// The main window.
class TfrmEdit : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmEdit(QWidget* parent = nullptr);
};
