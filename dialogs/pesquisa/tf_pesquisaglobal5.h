#pragma once

#include "pesquisa/pesquisasql.h"

#include <QDialog>
#include <QVariant>

#include <functional>
#include <memory>

class Database;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ui {

class DataGrid;
class MenusSuspensos;

// How a search dialog opens: the list alone (0), or with the search panel (1).
enum class pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The search dialogs over a caller's SQL (F_PesquisaGlobal2, F_PesquisaGlobal5): the list in a grid,
// the search panel (column of the query, operator, case mode, text), title-click sorting; OK returns
// the value of one column of the current row, cancel returns Null. Created hidden and reused; the
// statements are those of pesquisasql.h, on the database the creator gives at each opening.
class TF_PesquisaGlobalSql : public QDialog {
    Q_OBJECT
  public:
    QFrame* pnlPesquisa;
    QComboBox* cmbCampo;
    QComboBox* cmbOperador;
    QLineEdit* edtPesquisa;
    QToolButton* btnLocalizar;
    QRadioButton* rbMaiusculas;
    QRadioButton* rbMinusculas;
    QRadioButton* rbIdentico;
    DataGrid* grdPesquisa;
    QToolButton* SpeedButton2; // "&OK"
    QToolButton* SpeedButton1; // "&Cancela"

    // Statement lines in force (tests and the curious).
    QStringList linhas() const;
    int linhasNaGrade() const;

    virtual void btnLocalizarClick();
    void SpeedButton2Click();
    void SpeedButton1Click();

  protected:
    TF_PesquisaGlobalSql(std::function<Database&()> database, bool variante5, QWidget* parent);
    QVariant abre(const QString& sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                  const QString& orderField);
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    virtual void retranslateUi();

    // Columns of the grid from the query's own, and its rows.
    virtual void mostraResultado();
    virtual void recarregaGrade();
    // Unless the grid spreads its columns over its width, each column takes the width of its title
    // and of the texts of the rows shown.
    void ajustaLarguras();
    pesquisa::ModoCaixa modo() const;
    // Sorts by the grid column's field and shows the rows in their new order.
    void ordenaPorTitulo(int coluna);
    // The database-wait cursor while `work` runs, restored also on failure.
    static void comCursorEspera(const std::function<void()>& work);

    std::function<Database&()> database_;
    bool variante5_;
    // Pop-up menus: the dialog's ("OK" Enter, "Cancela" Esc, the search F3) and the search panel's
    // ("&Localizar" Enter).
    MenusSuspensos* menus_;
    QAction* mnuOK;
    QAction* mnuCancela;
    QAction* mnuPesquisar;
    QAction* mnuLocalizar;
    std::unique_ptr<pesquisa::PesquisaPresenter> presenter_;
    QStringList operadores_;
    bool painel_ = true;
};

class TF_PesquisaGlobal2 : public TF_PesquisaGlobalSql {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal2(std::function<Database&()> database, QWidget* parent = nullptr);
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
};

class TF_PesquisaGlobal5 : public TF_PesquisaGlobalSql {
    Q_OBJECT
  public:
    explicit TF_PesquisaGlobal5(std::function<Database&()> database, QWidget* parent = nullptr);
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);
};

} // namespace ui
