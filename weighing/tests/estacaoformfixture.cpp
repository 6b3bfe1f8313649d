/*
 * Runs the weighing station's form against a scale played over loopback TCP and a seeded database.
 * SetUp points the terminal's scale row at the port the scale listens on, and abreEstacao builds
 * the station from the check list, so the station's own client connects to it. Weights then travel
 * as framed strings through the socket into that client, and the tests read the outcome from the
 * widgets, the conference table and the audit file. The port, environment and session rows must be
 * in place before a station is opened.
 */
#include "weighing/tests/estacaoformfixture.h"

#include "db/query.h"
#include "devices/dispositivobalanca.h"
#include "forms/datagrid.h"
#include "messages/captionpanel.h"
#include "messages/tf_impressaoetiquetasmensagem.h"
#include "messages/tf_mensagem.h"
#include "messages/tf_mensagempadrao.h"
#include "testsupport/gtest_wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest/QTest>

#include <cmath>

BalancaRede::BalancaRede() {
    // Port 0 lets the system pick a free port, so porta() is known only after this call.
    servidor_.listen(QHostAddress::LocalHost, 0);
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained. Sockets
        // are never taken out of clientes_, which is why the other methods check each one's state.
        while (QTcpSocket* s = servidor_.nextPendingConnection())
            clientes_.push_back(s);
    });
}

bool BalancaRede::conectada() const {
    for (QTcpSocket* s : clientes_)
        if (s->state() == QAbstractSocket::ConnectedState)
            return true;
    return false;
}

// For 113.0 and stable: 113000 grams, padded to "0113000", framed as STX, 'E', the digits and CR,
// ten bytes. Rounding keeps a product just under a whole gram from losing one. Padding does not
// shorten, so a weight of 10000 or more takes eight digits.
QByteArray BalancaRede::texto(double peso, bool estavel) {
    const auto gramas = static_cast<long long>(std::llround(peso * 1000));
    return QByteArray("\x02") + (estavel ? 'E' : 'Z') + QByteArray::number(gramas).rightJustified(7, '0') +
           '\r';
}

void BalancaRede::envia(double peso, bool estavel) {
    enviaTexto(texto(peso, estavel));
}

void BalancaRede::enviaTexto(const QByteArray& dados) {
    for (QTcpSocket* s : clientes_)
        if (s->state() == QAbstractSocket::ConnectedState) {
            s->write(dados);
            s->flush();
        }
}

void EstacaoFormTest::SetUp() {
    CheckListTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be tested again here.
    if (IsSkipped())
        return;
    setTerminal("DEMO");
    configuracao_ =
        std::make_unique<testsupport::ScopedEnvironment>("PESAGEM_CONFIG_DIR", pasta_.path().toUtf8());
    trilha_ = std::make_unique<testsupport::ScopedEnvironment>("PESAGEM_AUDIT_DIR", pastaTrilha().toUtf8());
    arquivoSomOK_ = pasta_.filePath(QStringLiteral("ok.wav"));
    QFile som(arquivoSomOK_);
    ASSERT_TRUE(som.open(QIODevice::WriteOnly));
    som.write("RIFF");
    som.close();
    somOK_ = std::make_unique<testsupport::ScopedEnvironment>("PESAGEM_SOUND_OK", arquivoSomOK_.toUtf8());
    execAsAdministrator(QStringLiteral("update zelta_pcp.parametro_balanca_item set ip_porta = %1 "
                                       "where id_parametro_balanca_item = 2")
                            .arg(balanca_.porta()));
    // The host's session rows, as DBSync finds them: the password dialog logs in with them.
    const db::Parameters parametros = plant_->parametersFor(
        QLatin1String(testsupport::Plant::kOperator), QLatin1String(testsupport::Plant::kOperatorPassword));
    // The number advances only for parameters that are present, so n_value has no gaps: with all
    // three the company row gets 4, with two it gets 3.
    int ordem = 1;
    for (const char* nome : {"SERVER NAME", "USER NAME", "EXTENSION"})
        if (parametros.contains(QLatin1String(nome)))
            exec(QStringLiteral(
                     "insert into zelta.zelta_session (name, c_value, n_value) values (:p1, :p2, :p3)"),
                 {QStringLiteral("*BDE*") + QLatin1String(nome), parametros.value(QLatin1String(nome)),
                  ordem++});
    exec(QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values (:p1, :p2, :p3)"),
         {QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("1"), ordem});
    module_->attachToHost(GetParam(), host_->nativeHandle());
}

void EstacaoFormTest::TearDown() {
    // The station goes first because it was built on the database and check list that the base
    // class tears down.
    estacao_.reset();
    CheckListTest::TearDown();
}

TF_PesagemConferenciaCarcacaDetalhe& EstacaoFormTest::abreEstacao() {
    TF_PesagemConferenciaCarcaca& lista = openList();
    lista.presenter().abreParametros();
    // The new station is built before the assignment destroys an old one; tests that reopen it
    // call estacao_.reset() first. The returned reference is valid only until then.
    estacao_ = std::make_unique<TF_PesagemConferenciaCarcacaDetalhe>(
        database(), lista.contextoEstacao(), lista.presenter().idParametroBalancaItem());
    estacao_->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(estacao_.get()));
    return *estacao_;
}

// A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE. `e` must
// be the station in estacao_, since identifica types into that one.
void EstacaoFormTest::pesaAteConfirmar(TF_PesagemConferenciaCarcacaDetalhe& e, const QString& etiqueta) {
    WAIT_TRUE(balanca_.conectada());
    identifica(etiqueta);
    ASSERT_TRUE(e.presenter()->Pesando());
    balanca_.envia(113.0);
    WAIT_TRUE(e.btnConfirma()->isEnabled());
    ASSERT_GT(e.cxGridPesagemConfernecia()->model()->rowCount(), 0);
    ASSERT_GE(e.cxGridResumoCamara()->groupCount(), 1);
}

void EstacaoFormTest::identifica(const QString& etiqueta) {
    TF_PesagemConferenciaCarcacaDetalhe& e = *estacao_;
    QLineEdit* campo = e.edtManualID();
    campo->setFocus();
    if (!e.presenter()->pesagemAberta())
        QTest::keyClick(campo, Qt::Key_F1);
    QTest::keyClicks(campo, etiqueta);
    QTest::keyClick(campo, Qt::Key_Return);
}

void EstacaoFormTest::pesa(const QByteArray& texto) {
    auto* cliente = estacao_->findChild<devices::DispositivoBalanca*>(QStringLiteral("ssClientBalanca"));
    ASSERT_NE(cliente, nullptr);
    // The spy must exist before the send, or text received early would be missed.
    QSignalSpy recebido(cliente, &devices::DispositivoBalanca::textoRecebido);
    balanca_.enviaTexto(texto);
    qsizetype total = 0;
    while (total < texto.size()) {
        // TCP may split or join strings: ten bytes can arrive as four and six. One wait can also
        // record several signals, so it waits again only when none is left to count.
        if (recebido.isEmpty()) {
            ASSERT_TRUE(recebido.wait(5000)) << "the scale's text did not arrive";
        }
        total += recebido.takeFirst().at(0).toString().size();
    }
}

qint64 EstacaoFormTest::conferencias(const QString& etiqueta, const QString& situacao) {
    db::Query q(*host_, QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                                       "where etiqueta_rastreabilidade = :e and (:s = '' or situacao = :s)"));
    q.bind(u"e", etiqueta).bind(u"s", situacao);
    q.open();
    // count(*) yields a row even when nothing matches, so the cell exists.
    return q.result().at(0, 0).toInt();
}

std::vector<QJsonObject> EstacaoFormTest::eventosTrilha() const {
    std::vector<QJsonObject> eventos;
    QFile arquivo(pastaTrilha() + QStringLiteral("/trilha.jsonl"));
    if (!arquivo.open(QIODevice::ReadOnly))
        return eventos;
    // The newline ending the last event leaves an empty piece after the split, which is skipped.
    for (const QByteArray& linha : arquivo.readAll().split('\n'))
        if (!linha.isEmpty())
            eventos.push_back(QJsonDocument::fromJson(linha).object());
    return eventos;
}

QString textoDaMensagem(QWidget* janela) {
    // isVisible() is false while the window itself is hidden, so the text has to be read while the
    // message is on screen.
    if (auto* mensagem = qobject_cast<ui::TF_Mensagem*>(janela))
        return mensagem->lblPnlMsg->isVisible() ? mensagem->lblPnlMsg->text() : mensagem->Panel1->caption();
    if (auto* padrao = qobject_cast<ui::TF_MensagemPadrao*>(janela))
        return padrao->lblMsg->text();
    if (auto* etiquetas = qobject_cast<ui::TF_ImpressaoEtiquetasMensagem*>(janela))
        return etiquetas->Panel1->caption();
    return {};
}

void fechaMensagem(QWidget* janela) {
    // The same visibility test as in textoDaMensagem picks the button belonging to the layout
    // shown. Other windows are left open.
    if (auto* mensagem = qobject_cast<ui::TF_Mensagem*>(janela))
        (mensagem->lblPnlMsg->isVisible() ? mensagem->btnOkMsg : mensagem->SpeedButton1)->click();
    else if (auto* padrao = qobject_cast<ui::TF_MensagemPadrao*>(janela))
        padrao->btnOk->click();
    else if (auto* etiquetas = qobject_cast<ui::TF_ImpressaoEtiquetasMensagem*>(janela))
        etiquetas->SpeedButton1->click();
}
