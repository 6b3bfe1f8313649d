/*
 * Runs the check list's queries and copies their rows into plain structs for the screens. abreTela
 * has to come first, because the list, the scale parametrization and the company parameters are
 * bound from the current line it picks. The list is held twice, as typed rows in conferencias_ and
 * as the query's own result, which the grid model reads, so leConferencias renews both together. A
 * sort asked of the model returns through its sorter to ordenaConferencia, which changes the SQL
 * and reads again with the earlier binds.
 */
#include "presenters/conferenciacarcacapresenter.h"

#include "core/sqlsort.h"
#include "db/value.h"
#include "presenters/conferenciacarcacaqueries.h"
#include "session/database.h"
#include "session/u_zelta.h"

#include <QDateTime>

namespace {

QDateTime inicioDoDia(const QDate& data) {
    return db::wallClock(data);
}

} // namespace

ConferenciaCarcacaPresenter::ConferenciaCarcacaPresenter(Database& database)
    : database_(&database), Q_Linha_(database.connection(), QString::fromUtf8(conferencia_carcaca::kQ_Linha)),
      Q_ConferenciaCarcaca_(database.connection(),
                            QString::fromUtf8(conferencia_carcaca::kQ_ConferenciaCarcaca)),
      Q_Parametros_(database.connection(), QString::fromUtf8(conferencia_carcaca::kQ_Parametros)),
      Q_Parametro_Balanca_(database.connection(),
                           QString::fromUtf8(conferencia_carcaca::kQ_Parametro_Balanca)) {
    // The address is given once and later reads just call reload(), so this relies on result()
    // being the same object after each reopening. The queries are declared before the model and so
    // outlive it.
    modeloConferencia_.setResult(&Q_ConferenciaCarcaca_.result());
    modeloConferencia_.setSorter([this](const QString& campo) { ordenaConferencia(campo); });
}

// The comparison is exact, so 2 passes while 1, 3 and 2.5 are refused.
bool ConferenciaCarcacaPresenter::versaoControleEstoquePermitida() const {
    const db::Value versao =
        LerConfiguracao(QString::fromUtf8(conferencia_carcaca::kVersaoControleEstoque), *database_);
    return !versao.isNull() && versao.toDouble() == 2.0;
}

QDate ConferenciaCarcacaPresenter::abreTela() {
    abreLinhas(EmpresaAtual(*database_).toInt());
    return DataHoraServidor(*database_).date();
}

// The old rows and index go before the query opens, so a failed open leaves no current line
// instead of an index into vanished rows. Pointers got from linha() end here too.
void ConferenciaCarcacaPresenter::abreLinhas(qint64 empresa) {
    Q_Linha_.close();
    linhas_.clear();
    linhaAtual_ = -1;
    Q_Linha_.open();
    const db::ResultSet& rows = Q_Linha_.result();
    linhas_.reserve(static_cast<size_t>(rows.rowCount()));
    for (int row = 0; row < rows.rowCount(); ++row) {
        LinhaProducao linha;
        linha.idLinhaProducao = rows.at(row, u"id_linha_producao").toInt();
        linha.codigoEmpresa = rows.at(row, u"codigo_empresa").toInt();
        linha.descricao = rows.at(row, u"descricao").toString();
        linha.codigoFabrica = rows.at(row, u"codigo_fabrica");
        linha.codigoAlmoxarifadoProducao = rows.at(row, u"codigo_almoxarifado_producao");
        linha.idEnderecoAlmoxarifado = rows.at(row, u"id_endereco_almoxarifado");
        linhas_.push_back(std::move(linha));
    }
    if (linhas_.empty())
        return;
    linhaAtual_ = 0;
    // The first match in description order wins: with lines of companies 1 and 2, company 2 gives
    // index 1 and company 0 keeps the fallback 0.
    for (size_t i = 0; i < linhas_.size(); ++i) {
        if (linhas_[i].codigoEmpresa == empresa) {
            linhaAtual_ = static_cast<int>(i);
            break;
        }
    }
}

// Keeps linhaAtual_ at -1 or a valid index, which linha() relies on since it indexes without a
// check. The opened list and parameters stay those of the earlier line until reopened.
void ConferenciaCarcacaPresenter::setLinhaAtual(int index) {
    linhaAtual_ = (index >= 0 && index < static_cast<int>(linhas_.size())) ? index : -1;
}

const LinhaProducao* ConferenciaCarcacaPresenter::linha() const {
    return linhaAtual_ >= 0 ? &linhas_[static_cast<size_t>(linhaAtual_)] : nullptr;
}

qint64 ConferenciaCarcacaPresenter::idLinhaProducao() const {
    return linha() ? linha()->idLinhaProducao : 0;
}

qint64 ConferenciaCarcacaPresenter::codigoEmpresa() const {
    return linha() ? linha()->codigoEmpresa : 0;
}

void ConferenciaCarcacaPresenter::abreConferencia(const QDate& data) {
    dataConferencia_ = data;
    Q_ConferenciaCarcaca_.close();
    Q_ConferenciaCarcaca_.bind(u"inicio", inicioDoDia(dataConferencia_));
    // The upper bound is the start of the next day, which the SQL excludes: 10 March runs from its
    // 00:00 up to, but not including, 11 March 00:00.
    Q_ConferenciaCarcaca_.bind(u"fim", inicioDoDia(dataConferencia_.addDays(1)));
    Q_ConferenciaCarcaca_.bind(u"id_linha_producao", idLinhaProducao());
    leConferencias();
}

// The sorted SQL replaces the query's text, so the order also holds for later searches.
void ConferenciaCarcacaPresenter::ordenaConferencia(const QString& campo) {
    Q_ConferenciaCarcaca_.setSql(ui::sortedSql(Q_ConferenciaCarcaca_.sql(), campo));
    leConferencias();
}

void ConferenciaCarcacaPresenter::leConferencias() {
    conferencias_.clear();
    try {
        Q_ConferenciaCarcaca_.open();
    } catch (...) {
        // The rows of the previous search are gone with the query's result: the model must not
        // keep showing them.
        Q_ConferenciaCarcaca_.close();
        modeloConferencia_.reload();
        throw;
    }
    const db::ResultSet& rows = Q_ConferenciaCarcaca_.result();
    conferencias_.reserve(static_cast<size_t>(rows.rowCount()));
    for (int row = 0; row < rows.rowCount(); ++row) {
        ConferenciaCamara c;
        c.codigoCamara = rows.at(row, u"codigo_camara").toString();
        c.descricao = rows.at(row, u"descricao").toString();
        c.codigoEmpresa = rows.at(row, u"codigo_empresa").toInt();
        c.dataAbate = rows.at(row, u"data_abate").toDateTime().date();
        c.quantidade = rows.at(row, u"quantidade").toDouble();
        c.pesoQuente = rows.at(row, u"peso_quente").toDouble();
        c.pesoConferencia = rows.at(row, u"peso_conferencia").toDouble();
        c.quebra = rows.at(row, u"quebra").toDouble();
        conferencias_.push_back(std::move(c));
    }
    modeloConferencia_.reload();
}

bool ConferenciaCarcacaPresenter::abreParametroBalanca() {
    // Stored before the query runs, so estacao() names the terminal even when it has no
    // parametrization.
    estacao_ = NomeEstacao();
    Q_Parametro_Balanca_.close();
    Q_Parametro_Balanca_.bind(u"ESTACAO", estacao_);
    Q_Parametro_Balanca_.bind(u"CODIGO_EMPRESA", codigoEmpresa());
    Q_Parametro_Balanca_.open();
    return !Q_Parametro_Balanca_.isEmpty();
}

qint64 ConferenciaCarcacaPresenter::idParametroBalancaItem() const {
    if (!Q_Parametro_Balanca_.isOpen() || Q_Parametro_Balanca_.isEmpty())
        return 0;
    return Q_Parametro_Balanca_.first(u"ID_PARAMETRO_BALANCA_ITEM").toInt();
}

void ConferenciaCarcacaPresenter::abreParametros() {
    Q_Parametros_.close();
    // Dropped before the read and set again after the last field is converted, so a failure or an
    // empty result leaves no parameters.
    parametros_.reset();
    Q_Parametros_.bind(u"codigo_empresa", codigoEmpresa());
    Q_Parametros_.open();
    if (Q_Parametros_.isEmpty())
        return;
    ParametrosPesagem p;
    p.taraPesagemCarcaca = Q_Parametros_.first(u"tara_pesagem_carcaca").toDouble();
    p.ultimasConferenciasCarcacas =
        static_cast<int>(Q_Parametros_.first(u"ultimas_conferencias_carcacas").toInt());
    p.quantidadePesagensExibicao =
        static_cast<int>(Q_Parametros_.first(u"quantidade_pesagens_exibicao").toInt());
    p.exibirPesoAbate = static_cast<int>(Q_Parametros_.first(u"exibir_peso_abate").toInt());
    p.bloqueiaQuarteioPesagemConf =
        static_cast<int>(Q_Parametros_.first(u"bloqueia_quarteio_pesagem_conf").toInt());
    parametros_ = p;
}
