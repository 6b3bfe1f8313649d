#pragma once

#include "erro/traducaoerro.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>

class Database;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace ui {

// The error form (F_Erro): a borderless message form that shows the operator's wording of an error
// that no screen handled, keeps the raw text as technical information and copies both to the
// clipboard. Created hidden at load and reused; Translate is the library's error handler once DBSync
// has installed it. Errors of the online accounting open the inconsistency report instead.
class TF_Erro : public QDialog {
    Q_OBJECT
  public:
    // `database` gives the library's database object at the time of each error (the data module is
    // created after this form).
    explicit TF_Erro(std::function<Database&()> database, QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // The handler of uncaught errors: `mensagem` is the raw text; the exception being reported
    // (ui::errorInReport()) adds its technical details and decides, by its server text, whether it
    // is an error of the online accounting.
    void Translate(const QString& mensagem);
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    const QString& mensagemTecnica() const { return sMensagemTecnica; }
    QStringList linhasExibidas() const;

    // Shows the inconsistency report of a failed accounting when it has rows (the default shows the
    // library's report form); replaceable by tests.
    std::function<void(Database&)> mostraRelatorioContabil;

  protected:
    void changeEvent(QEvent* event) override;
    virtual void retranslateUi();

  private:
    void mostraMensagem(const MensagemErro& mensagem);

    std::function<Database&()> database_;
    QString sMensagemTecnica;
    // Errors waiting while one is on screen, in the order they came.
    std::deque<MensagemErro> pendentes_;
    bool mostrando_ = false;
};

} // namespace ui
