#pragma once

#include "query.h"

#include <QDate>
#include <QString>

class Database;

// Logic of the check list screen, without a window: its four queries on the library's database
// object, the current production line (the current row of Q_Linha) and the checks that decide the
// screen's refusals. The list screen is a view over it; the weighing station and the reversal read
// the line, the parameters and the scale item from it.
class ConferenciaCarcacaPresenter {
public:
    explicit ConferenciaCarcacaPresenter(Database& database);

    Database& database() const { return *database_; }

    // Whether the configured stock-control version allows the check (it must be 2; a missing value
    // does not).
    bool versaoControleEstoquePermitida() const;

    // The screen's opening: reopens Q_Linha and makes current the first line of the session's
    // company (EmpresaAtual), or the first line when none belongs to it (no current row when the
    // user has no line); then reads and returns the server's current date (DataHoraServidor).
    QDate abreTela();
    int linhaAtual() const { return linhaAtual_; }
    // Makes row `row` of Q_Linha current (-1: none).
    void setLinhaAtual(int row);
    // Fields of the current line; 0 when there is none.
    qint64 idLinhaProducao() const;
    qint64 codigoEmpresa() const;
    db::Value campoLinha(QStringView column) const;

    // Reopens the list of `data` for the current line. A re-sort by a column title keeps these
    // values, so it re-sorts this search even when the line was changed without searching.
    void abreConferencia(const QDate& data);
    // Reopens the scale parametrization of this terminal (NomeEstacao, kept in estacao()) and the
    // current line's company. Returns whether the terminal has one.
    bool abreParametroBalanca();
    // The terminal name of the last abreParametroBalanca.
    const QString& estacao() const { return estacao_; }
    // The default scale item of the terminal; 0 when it has none or no parametrization.
    double idParametroBalancaItem() const;
    // Reopens the company parameters of the current line.
    void abreParametros();

    db::Query& Q_Linha() { return Q_Linha_; }
    db::Query& Q_ConferenciaCarcaca() { return Q_ConferenciaCarcaca_; }
    db::Query& Q_Parametros() { return Q_Parametros_; }
    db::Query& Q_Parametro_Balanca() { return Q_Parametro_Balanca_; }
    const db::Query& Q_Linha() const { return Q_Linha_; }
    const db::Query& Q_ConferenciaCarcaca() const { return Q_ConferenciaCarcaca_; }
    const db::Query& Q_Parametros() const { return Q_Parametros_; }
    const db::Query& Q_Parametro_Balanca() const { return Q_Parametro_Balanca_; }

    // The check date of the list last opened.
    const QDate& dataConferencia() const { return dataConferencia_; }

private:
    void abreLinhas(qint64 empresa);

    Database* database_;
    db::Query Q_Linha_;
    db::Query Q_ConferenciaCarcaca_;
    db::Query Q_Parametros_;
    db::Query Q_Parametro_Balanca_;
    int linhaAtual_ = -1;
    QDate dataConferencia_;
    QString estacao_;
};
