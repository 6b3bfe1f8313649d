#pragma once

#include "devices/parametrizacaoperiferico.h"
#include "forms/tf_single_form5.h"
#include "segundavia/segundaviagarraopresenter.h"
#include "station/conferenciacarcacadetalhepresenter.h"
#include "station/dispositivosestacao.h"
#include "trilha/trilhaauditoria.h"
#include "weighing/avisostela.h"

#include <memory>

class Database;
class PesagensConferenciaModel;
class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class ResumoCamaraModel;
class TF_QuarteioImpressora;

namespace devices {
class DispositivoBalanca;
}
namespace ui {
class DataGrid;
}

// The weighing station "Detalhes da Pesagem Conferência Abate": a thin view over
// ConferenciaCarcacaDetalhePresenter. It loads the terminal's peripheral parametrization when it
// opens and gives it to the station's devices (DispositivosEstacao: the scale, the serial label
// reader), whose readings and labels it hands to the presenter; it shows what the presenter exposes
// (the half's details, the weighing panel, the message line, both progress grids) and the scale's
// state the devices report. Messages and the OK sound go through the message forms and the feedback
// interface (AvisosTela).
class TF_PesagemConferenciaCarcacaDetalhe : public ui::TF_Single_Form5 {
    Q_OBJECT
  public:
    // `contexto`: the check list's line, date, company parameters, factor switch and the terminal
    // name; `itemBalanca`: the terminal's scale item (ID_PARAMETRO_BALANCA_ITEM). The peripheral
    // parametrization is read when the station is shown.
    TF_PesagemConferenciaCarcacaDetalhe(Database& database, ContextoEstacao contexto, qint64 itemBalanca,
                                        QWidget* parent = nullptr);
    ~TF_PesagemConferenciaCarcacaDetalhe() override;

    // The station's logic; created when the station is shown (nullptr before).
    ConferenciaCarcacaDetalhePresenter* presenter() const { return presenter_.get(); }
    const TParametrizacaoPeriferico& parametroPeriferico() const { return dispositivos_->parametrizacao(); }
    Database& database() const { return *database_; }
    AvisosTela& avisos() { return avisos_; }

    QToolButton* btnAbrirPesagem() const { return btnAbrirPesagem_; }
    QToolButton* btnEstorno() const { return btnEstorno_; }
    QToolButton* btnSegundaViaGarrao() const { return btnSegundaViaGarrao_; }
    QCheckBox* chkManual() const { return chkManual_; }
    QLineEdit* edtManualID() const { return edtManualID_; }
    // The half's details: species, half, slaughter date, lot, slaughter sequence.
    QLabel* DBText1() const { return DBText1_; }
    QLabel* DBText2() const { return DBText2_; }
    QLabel* DBText3() const { return DBText3_; }
    QLabel* DBText4() const { return DBText4_; }
    QLabel* DBText6() const { return DBText6_; }
    QDoubleSpinBox* edtTara() const { return edtTara_; }
    QToolButton* btnConfirma() const { return btnConfirma_; }
    QCheckBox* chkPesagemAuto() const { return chkPesagemAuto_; }
    QLabel* LedConfirma() const { return LedConfirma_; }
    QLabel* txtPesoBruto() const { return txtPesoBruto_; }
    QLabel* txtTara() const { return txtTara_; }
    QLabel* txtPesoLiquido() const { return txtPesoLiquido_; }
    QLabel* lblPesoBruto() const { return lblPesoBruto_; }
    QLabel* lblTara() const { return lblTara_; }
    QLabel* lblPesoLiquido() const { return lblPesoLiquido_; }
    QLabel* lblPesagemDesativada() const { return lblPesagemDesativada_; }
    QLabel* lblPesoAbate() const { return lblPesoAbate_; }
    QLabel* lblMensagem() const { return lblMensagem_; }
    QLabel* lblEstadoBalanca() const { return lblEstadoBalanca_; }
    ui::DataGrid* cxGridPesagemConfernecia() const { return cxGridPesagemConfernecia_; }
    ui::DataGrid* cxGridResumoCamara() const { return cxGridResumoCamara_; }
    TF_QuarteioImpressora* quarteioImpressora() const { return F_QuarteioImpressora_; }
    // The station's devices and the scale they opened (nullptr when none).
    DispositivosEstacao& dispositivos() const { return *dispositivos_; }
    devices::DispositivoBalanca* balanca() const { return dispositivos_->balanca(); }

    // The scale input: one framed serial packet, and text received from the network scale (handed
    // to the devices, as their own events do).
    void ComDataPacketBalancaPacket(const QString& str) { dispositivos_->pacoteBalanca(str); }
    void ssClientBalancaRead(const QString& texto) { dispositivos_->textoRede(texto); }
    // One framed packet of the serial label reader.
    void ComDataPacketLeitorPacket(const QString& str) { dispositivos_->pacoteLeitor(str); }

    // The commands.
    void btnAbrirPesagemClick();
    void btnEstornoClick();
    void btnSegundaViaGarraoClick();
    void chkManualClick();

    void FormKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift) override;

    // How the second copy of the hock label starts the label generation thread (by default the
    // thread's starter for screens, CriarEtq, on the library's database; tests may give another).
    void setIniciaEtiqueta(IniciaEtiqueta iniciaEtiqueta) { iniciaEtiqueta_ = std::move(iniciaEtiqueta); }

    // The audit trail of the station, its reversal and its second copies: by default the
    // installation's (ConfiguracaoTrilha::daInstalacao, read when the form is made), whose failures
    // are told once as a warning; a test may give another (nullptr: the installation's again). It
    // must outlive the form.
    TrilhaAuditoria* trilha() const { return trilha_; }
    void setTrilha(TrilhaAuditoria* trilha);

    // Source text of the second-copy command's refusal (Portuguese; shown through tr()).
    static const char* const kSemPermissaoSegundaVia;

  protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void retranslateUi() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void montaTela();
    void montaGrades();
    void repartirGrades();
    void translateTexts();
    // Warns that the scale's decimals setting lies out of range (the scale stays closed).
    void avisaCasasDecimais() const;
    // A label of the serial reader, for the presenter.
    void etiquetaDoLeitor(const QString& pacote);
    void mostraExibicao();
    void mostraDadosEtiqueta();
    void mostraGrades();
    void mostraEtiqueta();
    void mostraEstadoBalanca();
    void edtManualIDExit();
    void criaTrilha();
    // Gives the label field the focus with its text selected.
    void focaEtiqueta();

    Database* database_;
    ContextoEstacao contexto_;
    qint64 itemBalanca_;
    std::unique_ptr<ConferenciaCarcacaDetalhePresenter> presenter_;

    QToolButton* btnAbrirPesagem_;
    QToolButton* btnEstorno_;
    QToolButton* btnSegundaViaGarrao_;
    QGroupBox* grpEtiqueta_;
    QCheckBox* chkManual_;
    QLineEdit* edtManualID_;
    QLabel* lblEspecie_;
    QLabel* lblBanda_;
    QLabel* lblDataAbate_;
    QLabel* lblLote_;
    QLabel* lblSequencia_;
    QLabel* DBText1_;
    QLabel* DBText2_;
    QLabel* DBText3_;
    QLabel* DBText4_;
    QLabel* DBText6_;
    QGroupBox* grpPesagem_;
    QFrame* pnlPesos_;
    QLabel* lblPesoBruto_;
    QLabel* txtPesoBruto_;
    QLabel* lblTara_;
    QLabel* txtTara_;
    QLabel* lblPesoLiquido_;
    QLabel* txtPesoLiquido_;
    QLabel* lblPesagemDesativada_;
    QLabel* lblPesoAbateCaption_;
    QLabel* lblPesoAbate_;
    QLabel* lblTaraEdit_;
    QDoubleSpinBox* edtTara_;
    QToolButton* btnConfirma_;
    QLabel* LedConfirma_;
    QCheckBox* chkPesagemAuto_;
    QLabel* lblEstadoBalanca_;
    ui::DataGrid* cxGridPesagemConfernecia_;
    ui::DataGrid* cxGridResumoCamara_;
    QHBoxLayout* grades_ = nullptr;
    // The presenter's rows as the two grids show them (owned by the form).
    PesagensConferenciaModel* modeloPesagens_;
    ResumoCamaraModel* modeloResumo_;
    QLabel* lblMensagem_;

    DispositivosEstacao* dispositivos_;
    TF_QuarteioImpressora* F_QuarteioImpressora_;

    AvisosTela avisos_;
    std::unique_ptr<ArquivoTrilha> trilhaArquivo_;
    TrilhaAuditoria* trilha_ = nullptr;
    IniciaEtiqueta iniciaEtiqueta_;
    bool pesagemJaEncerrada_ = false; // F1 closed the weighing at least once (green caption)
    bool saindoEtiqueta_ = false;
};

// The station while it is open (the reversal reaches it through this reference); empty otherwise.
extern TF_PesagemConferenciaCarcacaDetalhe* F_PesagemConferenciaCarcacaDetalhe;
