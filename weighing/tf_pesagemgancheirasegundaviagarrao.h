#pragma once

#include "forms/tf_single_form5.h"
#include "segundavia/segundaviagarraopresenter.h"

#include <memory>

class CampoData;
class Database;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class TNumEdit;

// "Impressão 2ª Via Etiqueta Garrão": a thin view over SegundaViaGarraoPresenter. The operator
// types the slaughter date and sequence, chooses the printer port, the cuts and the sides, and
// confirms; the presenter checks, reads and prints. The port is remembered in PORT.INI of the
// workstation's configuration folder (section = the form's name, key "PORT").
class TF_PesagemGancheiraSegundaViaGarrao : public ui::TF_Single_Form5 {
    Q_OBJECT
  public:
    // `iniciaEtiqueta` starts the label generation thread for a template layout (the screens pass
    // the thread's starter on the library's database).
    TF_PesagemGancheiraSegundaViaGarrao(Database& database, IniciaEtiqueta iniciaEtiqueta,
                                        QWidget* parent = nullptr);
    ~TF_PesagemGancheiraSegundaViaGarrao() override;

    SegundaViaGarraoPresenter& presenter() { return presenter_; }

    QToolButton* B_Confirmar() const { return B_Confirmar_; }
    QFrame* pnlDados() const { return pnlDados_; }
    QFrame* pnlParametros() const { return pnlParametros_; }
    CampoData* edtDataAbate() const { return edtDataAbate_; }
    TNumEdit* edtSequencia() const { return edtSequencia_; }
    QComboBox* cmbPortaImpressora() const { return cmbPortaImpressora_; }
    QCheckBox* chkTraserio() const { return chkTraserio_; }
    QCheckBox* chkPontaAgulha() const { return chkPontaAgulha_; }
    QCheckBox* chkDianteiro() const { return chkDianteiro_; }
    QCheckBox* chkBandaA() const { return chkBandaA_; }
    QCheckBox* chkBandaB() const { return chkBandaB_; }

    void B_ConfirmarClick();

    // PORT.INI in the configuration folder, and its key.
    static QString arquivoPorta();
    static constexpr const char* kChavePorta = "PORT";

  protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    void retranslateUi() override;

  private:
    void translateTexts();
    // Selects `porta` in the combo; a value that is not one of its items is added as an item of its
    // own when the printer port map names it (a name or a device or file path of the map), else
    // ignored with a warning in the log (the first item stays selected).
    void selecionaPorta(const QString& porta);

    SegundaViaGarraoPresenter presenter_;
    QToolButton* B_Confirmar_;
    QFrame* pnlDados_;
    QLabel* lblDataAbate_;
    QLabel* lblSequencia_;
    QLabel* lblPorta_;
    CampoData* edtDataAbate_;
    TNumEdit* edtSequencia_;
    QComboBox* cmbPortaImpressora_;
    QFrame* pnlParametros_;
    QLabel* lblPeca_;
    QLabel* lblBanda_;
    QCheckBox* chkTraserio_;
    QCheckBox* chkPontaAgulha_;
    QCheckBox* chkDianteiro_;
    QCheckBox* chkBandaA_;
    QCheckBox* chkBandaB_;
};
