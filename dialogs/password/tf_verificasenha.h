#pragma once

#include "forms/tfilter5.h"

#include <memory>

class Database;
class QLabel;
class QLineEdit;

namespace ui {

class VerificacaoSenha;

// Login dialog (F_VerificaSenha): asks for a user name and password and proves them by a second
// connection to the shared database under that user. The caller shows it modally, then reads
// `Conectou` and, when true, the text of `Usuario`. Escape in either field tries the login; only
// "&Cancela" or the window's close cancel. The modal result carries no meaning. Its texts follow
// the session language.
class TF_VerificaSenha : public TFilter5 {
    Q_OBJECT
  public:
    explicit TF_VerificaSenha(Database& database, QWidget* parent = nullptr);
    ~TF_VerificaSenha() override;

    // Source text of the message a failed login shows (Portuguese); shown through tr().
    static const char* const mensagemFalha; // "Senha e usuário não combinam !"

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Usuario;
    QLineEdit* Senha;

    bool Conectou = false;

    // The login check behind the form (its Database_Login stays connected after a success until the
    // form is released).
    VerificacaoSenha& verificacao() { return *verificacao_; }

    void SpeedButton2Click() override;
    void UsuarioExit();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void retranslateUi() override;

  private:
    void FormShow();
    bool UsuarioKeyDown(int key);
    bool SenhaKeyDown(int key);
    void translateTexts();

    std::unique_ptr<VerificacaoSenha> verificacao_;
};

} // namespace ui
