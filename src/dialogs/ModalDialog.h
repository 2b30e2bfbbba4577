#pragma once

#include <QDialog>
#include <functional>

// A dialog the window shows modally, whose user a test can stand in for.
// ShowModal() runs the dialog and returns its result (QDialog::Accepted for OK).
// With a hook set, the hook is the user: it gets the dialog, may type and press
// its buttons, and what it returns is the result; so no test waits on a modal
// window. `Dialog` is the class deriving from this one.
template <class Dialog> class ModalDialog : public QDialog {
public:
    using QDialog::QDialog;

    using ModalHook = std::function<int(Dialog&)>;
    void setModalHook(ModalHook hook) { modalHook_ = std::move(hook); }

    int ShowModal() {
        PrepareModal();
        if (!modalHook_)
            return exec();
        setResult(0);
        return modalHook_(static_cast<Dialog&>(*this));
    }

protected:
    // What the dialog sets up before every showing (where the focus starts), so
    // that a hook finds the dialog as the user would.
    virtual void PrepareModal() {}

private:
    ModalHook modalHook_;
};
