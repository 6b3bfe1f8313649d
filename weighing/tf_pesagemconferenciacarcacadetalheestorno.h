/*
 * Declares a dialog that joins a serial reader, a typed label field and a presenter for undoing a
 * check weighing. The constructor takes the database, the station's presenter and the reader
 * settings. The dialog owns its own presenter, and keeps the reader port and its packet splitter
 * beside the widgets. Show, close, done, key and filtered events are all overridden, so the
 * dialog's life and its input pass through this class.
 */
#pragma once

#include "devices/parametrizacaoperiferico.h"
#include "forms/tfilter5.h"
#include "weighing/avisostela.h"

#include <memory>

class ConferenciaCarcacaDetalhePresenter;
class Database;
class EstornoPresenter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace devices {
class PacoteDados;
class PortaSerial;
} // namespace devices

// The reversal "Estorno Pesagem" (F_PesagemConferenciaCarcacaDetalheEstorno): a thin view over
// EstornoPresenter. Entry by the serial reader (its own reader port, with the station's reader
// settings) or typed, the terminal's latest check weighing (F2) or a label (F3), the half's details,
// OK (F5) deletes the check weighing, Cancel (F4) closes.
class TF_PesagemConferenciaCarcacaDetalheEstorno : public ui::TFilter5 {
    Q_OBJECT
  public:
    TF_PesagemConferenciaCarcacaDetalheEstorno(Database& database,
                                               ConferenciaCarcacaDetalhePresenter& estacao,
                                               const TParametrizacaoPeriferico& parametrizacao,
                                               QWidget* parent = nullptr);
    // Defined out of line because EstornoPresenter is only forward declared here, and unique_ptr
    // needs the complete type to delete it.
    ~TF_PesagemConferenciaCarcacaDetalheEstorno() override;

    // Dereferences without a check, so it may be called only while presenter_ holds an object.
    EstornoPresenter& presenter() { return *presenter_; }
    QRadioButton* rdbEntradaLeitor() const { return rdbEntradaLeitor_; }
    QRadioButton* rdbEntradaManual() const { return rdbEntradaManual_; }
    QRadioButton* rdbUltimaPesagem() const { return rdbUltimaPesagem_; }
    QRadioButton* rdbEtiqueta() const { return rdbEtiqueta_; }
    QLineEdit* edtEtiqueta() const { return edtEtiqueta_; }
    QToolButton* btnPesquisar() const { return btnPesquisar_; }

    void SpeedButton2Click() override;
    void ComDataPacketLeitorPacket(const QString& str);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void retranslateUi() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void mostra();
    void translateTexts();
    void edtEtiquetaExit();
    void fechaLeitor();

    // Declared before presenter_, so it is built first and destroyed last. Keep that order if the
    // presenter is given a reference to it.
    AvisosTela avisos_;
    std::unique_ptr<EstornoPresenter> presenter_;
    // Held by value, so the settings passed to the constructor need not outlive the dialog.
    TParametrizacaoPeriferico parametrizacao_;
    QGroupBox* grpEntrada_;
    QRadioButton* rdbEntradaLeitor_;
    QRadioButton* rdbEntradaManual_;
    QGroupBox* grpOpcao_;
    QRadioButton* rdbUltimaPesagem_;
    QRadioButton* rdbEtiqueta_;
    QLineEdit* edtEtiqueta_;
    QToolButton* btnPesquisar_;
    QGroupBox* grpDetalhes_;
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
    devices::PortaSerial* ComPortLeitor_;
    devices::PacoteDados* ComDataPacketLeitor_;
    bool mostrando_ = false;
    bool saindo_ = false;
    bool leitorFechado_ = false;
};
