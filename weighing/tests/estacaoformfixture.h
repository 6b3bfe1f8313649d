#pragma once

#include "testsupport/scoped_environment.h"
#include "weighing/tests/checklistfixture.h"
#include "weighing/tf_pesagemconferenciacarcacadetalhe.h"

#include <QByteArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A network scale on loopback: every client that connects receives the strings sent, in the seeded
// plant's format (STX, 'E' stable or 'Z' unstable, seven digits with three implied decimals, CR).
class BalancaRede : public QObject {
  public:
    BalancaRede();
    quint16 porta() const { return servidor_.serverPort(); }
    bool conectada() const;
    void envia(double peso, bool estavel = true);
    // Sends `texto` as it is (several strings, or garbage) to every connected client.
    void enviaTexto(const QByteArray& texto);
    static QByteArray texto(double peso, bool estavel);

  private:
    QTcpServer servidor_;
    std::vector<QTcpSocket*> clientes_;
};

// The seeded plant with the check list of terminal DEMO (typed labels, network scale) on screen, the
// demo terminal's network scale pointing at a scale of the test, session rows as a host writes them
// (so that the password dialog can log in), and the station made the way "&Pesagem" makes it.
class EstacaoFormTest : public CheckListTest {
  public:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the station (not modally) and waits for it to be active.
    TF_PesagemConferenciaCarcacaDetalhe& abreEstacao();
    // F1 (when the weighing is closed), the label typed into the label field and Enter.
    void identifica(const QString& etiqueta);
    // The open station mid-weighing: the scale connected, `etiqueta` identified and a stable 113 kg
    // offered for confirmation, both grids filled.
    void pesaAteConfirmar(TF_PesagemConferenciaCarcacaDetalhe& e, const QString& etiqueta);
    qint64 conferencias(const QString& etiqueta, const QString& situacao = {});
    // The scale sends `texto`; returns once the station's network client received all of it.
    void pesa(const QByteArray& texto);
    void pesa(double peso, bool estavel = true) { pesa(BalancaRede::texto(peso, estavel)); }
    // The audit trail's folder of the test (PESAGEM_AUDIT_DIR) and the events in its current file.
    QString pastaTrilha() const { return pasta_.filePath(QStringLiteral("trilha")); }
    std::vector<QJsonObject> eventosTrilha() const;

    BalancaRede balanca_;
    QTemporaryDir pasta_;
    std::unique_ptr<testsupport::ScopedEnvironment> configuracao_;
    std::unique_ptr<testsupport::ScopedEnvironment> somOK_;
    std::unique_ptr<testsupport::ScopedEnvironment> trilha_;
    QString arquivoSomOK_;
    std::unique_ptr<TF_PesagemConferenciaCarcacaDetalhe> estacao_;
};

// The text a message window shows: TF_Mensagem (either way), TF_MensagemPadrao or the label-printing
// message form; empty for another window.
QString textoDaMensagem(QWidget* janela);
// Closes a message window with its OK button (the way the operator does).
void fechaMensagem(QWidget* janela);
