#pragma once

#include "pesquisa/pesquisasql.h"

#include <QDialog>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class Database;
class QAction;
class QFrame;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ui {

class DataGrid;
class MenusSuspensos;

// The first search dialog (F_PesquisaGlobal): a word search on the caller's statement, which
// compares its text parameter WordSearch with LIKE; title clicks sort ascending and descending in
// turn. OK returns column ResultField (1-based) of the current row, cancel returns Null.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal(std::function<Database&()> database, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    int ResultField = 1;
    bool WordSearch = false;

    QFrame* pnlPesquisa;
    QLineEdit* edtPesquisa;
    QRadioButton* rbConteudo;
    QRadioButton* rbIniciado;
    QRadioButton* rbFinalizado;
    QToolButton* btnPesquisar;
    DataGrid* grdPesquisa;
    QToolButton* SpeedButton2; // "&OK"
    QToolButton* SpeedButton1; // "&Cancela"

    // The caller's statement, put into the dialog's query before Open.
    void setSql(const QString& sql);
    QString sql() const;
    // Value of the statement's own parameter `nome` (other than WordSearch), after setSql; it is
    // kept through searches and sorts. Throws db::Error when the statement has no such parameter.
    void defineParametro(const QString& nome, const QVariant& valor);

    QVariant Open();
    // Column `index` (1-based) of the row chosen by the last successful Open.
    QVariant GetResults(int index) const;

    void btnPesquisarClick();
    int linhasNaGrade() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void retranslateUi();

  private:
    void ordenaPorTitulo(int coluna);
    void recarrega();

    std::function<Database&()> database_;
    // Pop-up menus: the grid's ("OK" Enter, "Cancela" Esc, "&Pesquisar" F3, acting while the grid
    // has the focus) and the search text's ("Localizar" Enter).
    MenusSuspensos* menus_;
    QAction* mnuOK;
    QAction* mnuCancela;
    QAction* mnuPesquisar;
    QAction* mnuLocalizar;
    std::unique_ptr<pesquisa::PesquisaPalavraPresenter> presenter_;
    std::vector<QVariant> resultados_;
    QStringList nomesColunas_; // of the grid's columns
};

} // namespace ui
