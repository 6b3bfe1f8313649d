/*
 * Holds the check list's state: the current production line is a row index into the result of
 * Q_Linha, and the other queries take their line or company from it. A line must therefore be
 * current, normally through abreTela(), before they are opened. Changing the line reopens none of
 * them; each keeps its old rows until its own method is called again.
 */
#include "conferenciacarcacapresenter.h"

#include "conferenciacarcacaqueries.h"
#include "database.h"
#include "u_zelta.h"

#include <QDateTime>

namespace {

QDateTime inicioDoDia(const QDate& data) { return QDateTime(data, QTime(0, 0)); }

} // namespace

ConferenciaCarcacaPresenter::ConferenciaCarcacaPresenter(Database& database)
    : database_(&database),
      Q_Linha_(database.connection(), QString::fromUtf8(conferencia_carcaca::kQ_Linha)),
      Q_ConferenciaCarcaca_(database.connection(), QString::fromUtf8(conferencia_carcaca::kQ_ConferenciaCarcaca)),
      Q_Parametros_(database.connection(), QString::fromUtf8(conferencia_carcaca::kQ_Parametros)),
      Q_Parametro_Balanca_(database.connection(), QString::fromUtf8(conferencia_carcaca::kQ_Parametro_Balanca)) {}

bool ConferenciaCarcacaPresenter::versaoControleEstoquePermitida() const {
    const db::Value versao = LerConfiguracao(QString::fromUtf8(conferencia_carcaca::kVersaoControleEstoque), *database_);
    return !versao.isNull() && versao.toDouble() == 2.0;
}

QDate ConferenciaCarcacaPresenter::abreTela() {
    abreLinhas(EmpresaAtual(*database_).toInt());
    return DataHoraServidor(*database_).date();
}

void ConferenciaCarcacaPresenter::abreLinhas(qint64 empresa) {
    Q_Linha_.close();
    // The old index belongs to the result being replaced; when the new one has no rows, -1
    // remains.
    linhaAtual_ = -1;
    Q_Linha_.open();
    const db::ResultSet& linhas = Q_Linha_.result();
    if (linhas.isEmpty())
        return;
    // Fallback when no company matches. With companies 3, 5, 5 and empresa 5 the loop stops at row
    // 1; with empresa 9, row 0 stays current.
    linhaAtual_ = 0;
    for (int row = 0; row < linhas.rowCount(); ++row) {
        if (linhas.at(row, u"codigo_empresa").toInt() == empresa) {
            linhaAtual_ = row;
            break;
        }
    }
}

void ConferenciaCarcacaPresenter::setLinhaAtual(int row) {
    linhaAtual_ = (row >= 0 && row < Q_Linha_.rowCount()) ? row : -1;
}

db::Value ConferenciaCarcacaPresenter::campoLinha(QStringView column) const {
    // Checked on each read because Q_Linha() lets callers reopen the query, which may leave fewer
    // rows than the index expects.
    if (linhaAtual_ < 0 || linhaAtual_ >= Q_Linha_.rowCount())
        return {};
    return Q_Linha_.result().at(linhaAtual_, column);
}

qint64 ConferenciaCarcacaPresenter::idLinhaProducao() const { return campoLinha(u"id_linha_producao").toInt(); }

qint64 ConferenciaCarcacaPresenter::codigoEmpresa() const { return campoLinha(u"codigo_empresa").toInt(); }

void ConferenciaCarcacaPresenter::abreConferencia(const QDate& data) {
    dataConferencia_ = data;
    Q_ConferenciaCarcaca_.close();
    Q_ConferenciaCarcaca_.bind(u"inicio", inicioDoDia(dataConferencia_));
    // Midnight of the following day: for 10 March the two bounds are 10 March 00:00 and 11 March
    // 00:00.
    Q_ConferenciaCarcaca_.bind(u"fim", inicioDoDia(dataConferencia_.addDays(1)));
    Q_ConferenciaCarcaca_.bind(u"id_linha_producao", static_cast<double>(idLinhaProducao()));
    Q_ConferenciaCarcaca_.open();
}

bool ConferenciaCarcacaPresenter::abreParametroBalanca() {
    estacao_ = NomeEstacao();
    Q_Parametro_Balanca_.close();
    Q_Parametro_Balanca_.bind(u"ESTACAO", estacao_);
    Q_Parametro_Balanca_.bind(u"CODIGO_EMPRESA", static_cast<double>(codigoEmpresa()));
    Q_Parametro_Balanca_.open();
    return !Q_Parametro_Balanca_.isEmpty();
}

double ConferenciaCarcacaPresenter::idParametroBalancaItem() const {
    // Also covers a call made before abreParametroBalanca(), when there is no result to read.
    if (!Q_Parametro_Balanca_.isOpen() || Q_Parametro_Balanca_.isEmpty())
        return 0;
    return Q_Parametro_Balanca_.first(u"ID_PARAMETRO_BALANCA_ITEM").toDouble();
}

void ConferenciaCarcacaPresenter::abreParametros() {
    Q_Parametros_.close();
    Q_Parametros_.bind(u"codigo_empresa", static_cast<double>(codigoEmpresa()));
    Q_Parametros_.open();
}
