#pragma once

#include "forms/tf_consult_form5.h"
#include "presenters/conferenciacarcacapresenter.h"
#include "station/conferenciacarcacadetalhepresenter.h"
#include "weighing/f_pesagemconferenciacarcaca.h"

#include <QDate>

class LookupComboBox;
class QAction;
class QDateEdit;
class QLabel;
class QMenu;

namespace ui {
class DataGrid;
}

// The check list "Pesagem Conferência Abate": the released check weighings of a production line
// and day per chamber and slaughter date, and the door to the weighing station ("&Pesagem").
// A thin view over ConferenciaCarcacaPresenter, which owns the queries and runs them on the
// database its creator gives.
class TF_PesagemConferenciaCarcaca : public ui::TF_Consult_Form5 {
    Q_OBJECT
  public:
    // Refuses (error box, then a posted close) when the stock-control version is not 2. Database
    // errors of the creation go to the caller.
    explicit TF_PesagemConferenciaCarcaca(Database& database, QWidget* parent = nullptr);
    ~TF_PesagemConferenciaCarcaca() override;

    LookupComboBox* cmbLinha() const { return cmbLinha_; }
    QDateEdit* edtDataMovimento() const { return edtDataMovimento_; }
    QToolButton* btnPesagem() const { return btnPesagem_; }
    ui::DataGrid* grdConferenciaCarcaca() const { return grdConferenciaCarcaca_; }
    QLabel* lblLinha() const { return lblLinha_; }
    QLabel* lblDataMovimento() const { return lblDataMovimento_; }
    QMenu* PopupMenu1() const { return PopupMenu1_; }
    QAction* Localizar1() const { return Localizar1_; }
    QAction* Pesagem1() const { return Pesagem1_; }

    // Current line, list, company parameters and scale item: the context of the weighing station
    // and the reversal.
    ConferenciaCarcacaPresenter& presenter() { return presenter_; }
    const ConferenciaCarcacaPresenter& presenter() const { return presenter_; }
    QDate dataMovimento() const;
    // What the weighing station reads from this screen when it opens: line, company, date, terminal,
    // factor switch and company parameters.
    ContextoEstacao contextoEstacao() const;

    // The per-carcass factor switch; off after creation.
    void utilizarFator(bool ativar) { fatorAtivo_ = ativar; }
    bool utilizandoFator() const { return fatorAtivo_; }

    // Set before the weighing station opens; the station's controls are enabled by it.
    bool ativa = false;

    // Localizar: reloads the list of the chosen line and date and the terminal's scale
    // parametrization; a terminal without one is told so and the action ends silently.
    void B_LocalizaClick() override;
    // Opens the weighing station modally, then runs Localizar.
    void btnPesagemClick();
    void cmbLinhaCloseUp();

  protected:
    void FormShow() override;
    void retranslateUi() override;

  private:
    void buildGrid();
    void preencheLinhas();
    void translateTexts();

    ConferenciaCarcacaPresenter presenter_;
    QLabel* lblLinha_;
    LookupComboBox* cmbLinha_;
    QLabel* lblDataMovimento_;
    QDateEdit* edtDataMovimento_;
    ui::DataGrid* grdConferenciaCarcaca_;
    QToolButton* btnPesagem_;
    QMenu* PopupMenu1_;
    QAction* Localizar1_;
    QAction* Pesagem1_;
    bool fatorAtivo_ = false;
};
