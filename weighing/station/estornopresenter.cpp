/*
 * Looks up one check weighing of a half and deletes it, keeping what the dialog shows in plain
 * members that a view reads again on alterado(). The entry choice made by abre() ends in
 * rdbUltimaPesagemClick(), which fetches the terminal's latest label; a read or typed label
 * arrives through edtEtiquetaExit(). Both paths meet in LocalizaEtiqueta(), which fills dados_ and
 * enables OK when it finds a weighing. SpeedButton2Click() repeats that lookup before it deletes,
 * so it acts on fresh data and not on what was shown earlier.
 */
#include "station/estornopresenter.h"

#include "db/query.h"
#include "session/database.h"
#include "station/pesagemconferenciaqueries.h"

#include <QCoreApplication>

#include <cmath>
#include <stdexcept>

namespace pc = pesagem_conferencia;

namespace {

MensagemEstacao mensagem20(const QString& texto) {
    return {MensagemEstacao::Forma::UmaLinha, texto, 20, 0, false};
}

} // namespace

struct EstornoPresenter::Consultas {
    explicit Consultas(db::Connection& c)
        : ultima(c, QString::fromUtf8(pc::kQ_UltimaPesagemConferencia)),
          dados(c, QString::fromUtf8(pc::kQ_DadosEtiquetaEstorno)),
          estorna(c, QString::fromUtf8(pc::kEstornaPesagem)) {}
    db::Query ultima;
    db::Query dados;
    db::Query estorna;
};

EstornoPresenter::EstornoPresenter(Database& database, ConferenciaCarcacaDetalhePresenter& estacao,
                                   AvisosEstacao& avisos, QObject* parent)
    : QObject(parent), database_(&database), estacao_(&estacao), avisos_(&avisos),
      q_(std::make_unique<Consultas>(database.connection())) {}

// Defined here, where Consultas is a complete type, because the deleter of unique_ptr needs that;
// defaulted in the header, it would not compile.
EstornoPresenter::~EstornoPresenter() = default;

void EstornoPresenter::abre() {
    if (estacao_->contexto().tipoLeitor != QLatin1String("L")) {
        entradaLeitorHabilitada_ = true;
        rdbEntradaLeitorClick();
    } else {
        entradaLeitorHabilitada_ = false;
        rdbEntradaManualClick();
    }
}

void EstornoPresenter::rdbEntradaLeitorClick() {
    entradaManual_ = false;
    etiqueta_.clear();
    etiquetaEditavel_ = false;
    okHabilitado_ = false;
    opcoesHabilitadas_ = false;
    emit alterado();
    // Runs last because it sets etiquetaEditavel_ and pesquisaHabilitada_ itself and, when a
    // weighing is found, turns OK back on after the reset above.
    rdbUltimaPesagemClick();
}

void EstornoPresenter::rdbEntradaManualClick() {
    entradaManual_ = true;
    etiquetaEditavel_ = true;
    okHabilitado_ = false;
    opcoesHabilitadas_ = true;
    emit alterado();
    rdbUltimaPesagemClick();
}

void EstornoPresenter::rdbUltimaPesagemClick() {
    ultimaPesagem_ = true;
    etiquetaEditavel_ = false;
    pesquisaHabilitada_ = false;
    const ContextoEstacao& contexto = estacao_->contexto();
    const QDateTime inicio = db::wallClock(contexto.dataConferencia);
    db::Query& q = q_->ultima;
    // The query takes a half-open range: with inicio at 10 March 00:00, fim is 11 March 00:00, and
    // a weighing at that instant belongs to the next day.
    q.bind(u"inicio", inicio).bind(u"fim", inicio.addDays(1));
    q.bind(u"id_linha_producao", contexto.idLinhaProducao).bind(u"nome_terminal", contexto.nomeTerminal);
    q.open();
    idUltimaPesagem_ = q.isEmpty() ? 0 : q.first(u"id_carcaca_pesagem_conferencia").toInt();
    etiquetaUltimaPesagem_ = q.isEmpty() ? QString() : q.first(u"etiqueta_rastreabilidade").toString();
    q.close();
    etiqueta_ = etiquetaUltimaPesagem_;
    emit alterado();
    if (!etiqueta_.trimmed().isEmpty())
        LocalizaEtiqueta(etiqueta_);
}

void EstornoPresenter::rdbEtiquetaClick() {
    ultimaPesagem_ = false;
    etiqueta_.clear();
    dados_.reset();
    etiquetaEditavel_ = entradaManual_;
    pesquisaHabilitada_ = entradaManual_;
    emit alterado();
}

void EstornoPresenter::leituraLeitor(const QString& pacote) {
    const QString codBarra = pacote.trimmed();
    if (codBarra.isEmpty())
        return;
    etiqueta_ = codBarra;
    emit alterado();
    edtEtiquetaExit();
}

void EstornoPresenter::edtEtiquetaExit() {
    if (etiqueta_.isEmpty())
        return;
    if (entradaManual_ && etiqueta_ != QLatin1String("PA") && etiqueta_.size() < 16) {
        etiqueta_ = estacao_->completaEtiqueta(etiqueta_);
        emit alterado();
    }
    LocalizaEtiqueta(etiqueta_);
}

// Characters 2 to 14 give the record id and character 15 the half: "R0000000012345B0" is record
// 12345, half 2. Both are parsed before the query runs, so a label that cannot be read throws with
// dados_ and okHabilitado_ still as they were.
bool EstornoPresenter::LocalizaEtiqueta(const QString& etiqueta) {
    bool ok = false;
    // Thirteen digits go beyond 32 bits but stay below 2^53, so a double holds the id exactly.
    const double id = etiqueta.mid(1, 13).trimmed().toDouble(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' não é um valor numérico válido")
                                        .arg(etiqueta.mid(1, 13).trimmed())
                                        .toStdString());
    QString lado = etiqueta.trimmed().mid(14, 1);
    if (lado == QLatin1String("A"))
        lado = QStringLiteral("1");
    else if (lado == QLatin1String("B"))
        lado = QStringLiteral("2");
    const int banda = lado.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(lado).toStdString());

    db::Query& q = q_->dados;
    q.bind(u"id_registro_abate", db::Value::fromNumber(id));
    q.bind(u"banda", banda);
    q.open();
    if (q.isEmpty()) {
        dados_.reset();
        okHabilitado_ = false;
        emit alterado();
        avisos_->mostraMensagem(
            {MensagemEstacao::Forma::Etiquetas,
             QCoreApplication::translate(
                 "EstornoPresenter",
                 "Número de Etiqueta inexistente ou não foi lida na Conferência de Abate !"),
             0, 0, false});
        return false;
    }
    // The newest check weighing of the half comes first; in latest-weighing mode the one found there.
    const db::ResultSet& r = q.result();
    // The query sorts newest first, so row 0 is the default. With rows 905 and 870, and 870 as the
    // terminal's latest weighing, linha becomes 1; another label, or no matching id, keeps 0.
    int linha = 0;
    if (ultimaPesagem_ && idUltimaPesagem_ != 0 && etiqueta == etiquetaUltimaPesagem_)
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.at(i, u"id_carcaca_pesagem_conferencia").toInt() == idUltimaPesagem_)
                linha = i;
    // Filled by position, so the order here must follow the fields of DadosEstorno; two swapped
    // numbers would still compile.
    dados_ = DadosEstorno{r.at(linha, u"descricao_especie").toString(),
                          r.at(linha, u"banda").toInt(),
                          r.at(linha, u"data_abate").toDateTime(),
                          r.at(linha, u"id_lote_abate").toInt(),
                          r.at(linha, u"sequencia_abate").toInt(),
                          r.at(linha, u"id_carcaca_pesagem_conferencia").toInt(),
                          r.at(linha, u"carcaca_quarteada").toInt() == 1,
                          r.at(linha, u"carcaca_baixada").toInt() == 1};
    okHabilitado_ = true;
    emit alterado();
    return true;
}

void EstornoPresenter::SpeedButton2Click() {
    estacao_->iniciaEstorno();
    // Ends the station's reversal state on each return and also when the lookup or the delete
    // throws; without it the station would go on ignoring readings. It runs at scope exit, so
    // after the grids are refreshed.
    struct Fim {
        ConferenciaCarcacaDetalhePresenter* e;
        ~Fim() { e->terminaEstorno(); }
    } fim{estacao_};

    if (etiqueta_.trimmed().isEmpty()) {
        avisos_->mostraMensagem(mensagem20(QCoreApplication::translate(
            "EstornoPresenter", "Operação não permitida! Etiqueta não informada!")));
        return;
    }
    // LocalizaEtiqueta() has already shown the not-found message; after a true result dados_ holds
    // a value, which the checks below rely on.
    if (!LocalizaEtiqueta(etiqueta_))
        return;
    if (dados_->quarteada) {
        avisos_->mostraMensagem(mensagem20(QCoreApplication::translate(
            "EstornoPresenter", "Operação não permitida! Esta Carcaça já foi quarteada!")));
        return;
    }
    if (dados_->baixada) {
        avisos_->mostraMensagem(mensagem20(QCoreApplication::translate(
            "EstornoPresenter", "Operação não permitida! Esta Carcaça foi baixada do estoque!")));
        return;
    }
    // Deletes by the weighing's id and not by the label, so other check weighings of the same half
    // stay.
    q_->estorna.bind(u"id_carcaca_pesagem_conferencia", dados_->idCarcacaPesagemConferencia);
    // Another station may have reversed the same weighing since it was looked up: then nothing was
    // deleted here, and the operator is told so instead of hearing of a success.
    const bool estornada = q_->estorna.exec() > 0;
    if (estornada) // recorded before the operator hears of it
        estacao_->registraEvento(
            QStringLiteral("estorno"),
            {{QStringLiteral("etiqueta"), etiqueta_},
             {QStringLiteral("id_carcaca_pesagem_conferencia"), dados_->idCarcacaPesagemConferencia},
             {QStringLiteral("ultima_pesagem"), ultimaPesagem_}});
    avisos_->mostraMensagem(mensagem20(
        estornada ? QCoreApplication::translate("EstornoPresenter", "Estorno realizado com sucesso!")
                  : QCoreApplication::translate("EstornoPresenter",
                                                "Operação não permitida! Esta Pesagem já foi estornada!")));
    // Refreshed even when nothing was deleted here, since the row is then gone from the database
    // while the grids may still list it.
    estacao_->Atualiza_Grids();
}
