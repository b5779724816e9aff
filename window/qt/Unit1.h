// The main window TTesmForm: built from Unit1.ui, its slots are the
// handlers that the form description binds by name, each handing its event
// to the form's events (form_events.h); the rest lends the logic the
// window's controls and the toolkit's services.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "form_events.h"
#include "form_logic.h"
#include "form_view.h"

namespace Ui {
class TTesmForm;
}

// The controls are the window's own: others find them by object name.
class TTesmForm : public QWidget, private tesm::FormView, private tesm::ButtonPresses {
    Q_OBJECT
    // The controls that uic builds from the description; declared first, so
    // that it is made before the logic that works through it.
    std::unique_ptr<Ui::TTesmForm> ui_;

public:
    // Builds the controls from the description, then runs FormCreate.
    explicit TTesmForm(QWidget* parent = nullptr);
    ~TTesmForm() override;
    TTesmForm(const TTesmForm&) = delete;
    TTesmForm& operator=(const TTesmForm&) = delete;

    // The format state and the handlers' logic.
    tesm::FormLogic logic{*this};

private slots:
    // The handlers the description binds to; its connections name them as
    // strings, which reach private slots too.
    void FormDblClick();
    void MakeButtonClick();
    void SecEditKeyDown(bool enter);
    void FormCreate();
    void SecEditExit();
    void HzCBChange();
    void Bit_8RBClick();
    void Type_monoRBClick();

protected:
    // The logic says whether the window closes now or after the running
    // creation.
    void closeEvent(QCloseEvent* event) override;

private:
    std::string SecEditText() override;
    void SetSecEditText(const std::string& text) override;
    void SetSizeLabelText(const std::string& text) override;
    bool Bit8Checked() override;
    bool MonoChecked() override;
    int HzIndex() override;
    std::string HzText() override;
    std::string HzItemText(int index) override;
    void SetMakeButtonCaption(const std::string& caption) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& text) override;
    bool RunSaveDialog() override;
    std::string SaveDialogFileName() override;
    void SetBusyCursor(bool busy) override;
    void ProcessMessages() override;
    void RepaintWindow() override;
    void CloseWindow() override;

    std::string HeldButton() override;
    void CompletePress(const std::string& button) override;

    tesm::FormEvents events_{logic, *this, *this};
    QString acceptedFileName_;
    bool busy_ = false;
};

// The one main window; set before it is constructed.
extern TTesmForm* TesmForm;
