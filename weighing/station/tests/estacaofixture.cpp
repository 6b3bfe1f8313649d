/*
 * Drives the station's presenter straight from test code, with no window or device. SetUp takes
 * the day from the server, contexto() builds the settings around it, and abre() creates the
 * presenter that identifica() and le() then feed. The presenter works on database_, while executa,
 * conta and conferencias go through admin_, so a test seeds and checks rows apart from it.
 */
#include "station/tests/estacaofixture.h"

#include "db/query.h"
#include "session/u_zelta.h"

QStringList AvisosGravados::textos() const {
    QStringList t;
    for (const MensagemEstacao& m : mensagens)
        t << m.texto;
    return t;
}

void EstacaoTest::SetUp() {
    testsupport::PlantTest::SetUp();
    // A skip or fatal failure in the base ends here, before database_ is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    hoje_ = DataHoraServidor(*database_).date();
}

void EstacaoTest::TearDown() {
    // The presenter was built on *database_, so it goes before the base tears down.
    estacao_.reset();
    testsupport::PlantTest::TearDown();
}

ContextoEstacao EstacaoTest::contexto() const {
    ContextoEstacao c;
    c.idLinhaProducao = 1;
    c.codigoEmpresa = 1;
    c.dataConferencia = hoje_;
    c.nomeTerminal = QStringLiteral("TESTE");
    c.taraPesagemCarcaca = 2.4;
    c.ultimasConferenciasCarcacas = 1;
    c.quantidadePesagensExibicao = 10;
    c.exibirPesoAbate = 1;
    c.bloqueiaQuarteioPesagemConf = 2;
    c.tipoLeitor = QStringLiteral("L");
    return c;
}

ConferenciaCarcacaDetalhePresenter& EstacaoTest::abre(const ContextoEstacao& contexto) {
    // Ends the previous presenter, and with it the references earlier calls returned. The new one
    // reads agora_ through the lambda, so a test moves time by assigning it.
    estacao_.reset();
    estacao_ = std::make_unique<ConferenciaCarcacaDetalhePresenter>(*database_, contexto, avisos_, nullptr,
                                                                    [this] { return agora_; });
    estacao_->abre();
    return *estacao_;
}

bool EstacaoTest::identifica(const QString& etiqueta) {
    if (!estacao_->pesagemAberta())
        estacao_->btnAbrirPesagemClick();
    estacao_->setEtiqueta(etiqueta);
    estacao_->edtManualIDExit();
    return !estacao_->etiquetaRecusada();
}

void EstacaoTest::le(double peso, bool estavel, bool negativa) {
    estacao_->LeituraGenerica({peso, estavel, negativa});
}

void EstacaoTest::executa(const QString& sql) {
    db::Query q(*admin_, sql);
    q.exec();
}

qint64 EstacaoTest::conta(const QString& sql) {
    db::Query q(*admin_, sql);
    q.open();
    return q.result().at(0, 0).toInt();
}

qint64 EstacaoTest::conferencias(const QString& etiqueta, const QString& situacao) {
    db::Query q(*admin_,
                QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                               "where etiqueta_rastreabilidade = :e and (:s = '' or situacao = :s)"));
    q.bind(u"e", etiqueta).bind(u"s", situacao);
    q.open();
    return q.result().at(0, 0).toInt();
}
