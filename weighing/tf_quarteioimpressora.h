#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;

// The printer choice "Impressora" (F_QuarteioImpressora). The weighing station creates it and never
// shows it: its combo holds the printer-port setting between the station's opening and closing,
// read from and written back to PORTIMPRESSORA.INI.
class TF_QuarteioImpressora : public QDialog {
    Q_OBJECT
  public:
    explicit TF_QuarteioImpressora(QWidget* parent = nullptr);

    QComboBox* cmbPortaImpressora() const { return cmbPortaImpressora_; }

    // Puts the value of `secao`/PORTIMPRESSORA of `arquivo` into the combo (its current text when
    // the file has none). A value that is not one of the combo's ports nor named by the printer port
    // map (portaImpressoraPermitida) is ignored, with a warning in the log.
    void lePortaImpressora(const QString& arquivo, const QString& secao);
    // Writes the combo's text there; errors are ignored.
    void gravaPortaImpressora(const QString& arquivo, const QString& secao) const noexcept;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void translateTexts();

    QGroupBox* grpPortaImpressora_;
    QComboBox* cmbPortaImpressora_;
};
