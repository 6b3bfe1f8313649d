#pragma once

#include "core/datagridmodel.h"
#include "db/query.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Database;

// A production line the session's user may work on (a row of Q_Linha).
struct LinhaProducao {
    qint64 idLinhaProducao = 0;
    qint64 codigoEmpresa = 0;
    QString descricao;
    db::Value codigoFabrica;
    db::Value codigoAlmoxarifadoProducao;
    db::Value idEnderecoAlmoxarifado;
};

// A row of the check list: the released check weighings of one chamber, company and slaughter
// date. Halves count as half a carcass; weights are sums in kilograms; quebra is the check weight
// less the hot weight (negative for a loss).
struct ConferenciaCamara {
    QString codigoCamara;
    QString descricao;
    qint64 codigoEmpresa = 0;
    QDate dataAbate;
    double quantidade = 0;
    double pesoQuente = 0;
    double pesoConferencia = 0;
    double quebra = 0;
};

// The company's weighing parameters that the check reads (Q_Parametros).
struct ParametrosPesagem {
    double taraPesagemCarcaca = 0;
    int ultimasConferenciasCarcacas = 0;
    int quantidadePesagensExibicao = 0;
    int exibirPesoAbate = 0;
    int bloqueiaQuarteioPesagemConf = 0;
};

// Logic of the check list screen, without a window: its four queries on the database it is given,
// the current production line (the current row of Q_Linha) and the checks that decide the screen's
// refusals. It exposes typed rows and the list as a grid model; the list screen is a view over it,
// and the weighing station and the reversal read the line, the parameters and the scale item from
// it. Database errors go to the caller.
class ConferenciaCarcacaPresenter {
  public:
    // Names of the list's fields, which the grid's columns show.
    static constexpr const char* kCampoCodigoCamara = "CODIGO_CAMARA";
    static constexpr const char* kCampoDescricao = "DESCRICAO";
    static constexpr const char* kCampoDataAbate = "DATA_ABATE";
    static constexpr const char* kCampoQuantidade = "QUANTIDADE";

    explicit ConferenciaCarcacaPresenter(Database& database);
    ConferenciaCarcacaPresenter(const ConferenciaCarcacaPresenter&) = delete;
    ConferenciaCarcacaPresenter& operator=(const ConferenciaCarcacaPresenter&) = delete;

    Database& database() const { return *database_; }

    // Whether the configured stock-control version allows the check (it must be 2; a missing value
    // does not).
    bool versaoControleEstoquePermitida() const;

    // The screen's opening: reopens the lines and makes current the first line of the session's
    // company (EmpresaAtual), or the first line when none belongs to it (no current line when the
    // user has none); then reads and returns the server's current date (DataHoraServidor).
    QDate abreTela();
    const std::vector<LinhaProducao>& linhas() const { return linhas_; }
    // Index of the current line in linhas(); -1 when there is none.
    int linhaAtual() const { return linhaAtual_; }
    // Makes line `index` current (-1 or out of range: none).
    void setLinhaAtual(int index);
    // The current line; nullptr when there is none.
    const LinhaProducao* linha() const;
    // Id and company of the current line; 0 when there is none.
    qint64 idLinhaProducao() const;
    qint64 codigoEmpresa() const;

    // Reopens the list of `data` for the current line. When the query fails the list is emptied
    // (model included) and the error goes on. A re-sort by a column title keeps these values, so it
    // re-sorts this search even when the line was changed without searching.
    void abreConferencia(const QDate& data);
    // The list last opened, as typed rows and as the grid's model.
    const std::vector<ConferenciaCamara>& conferencias() const { return conferencias_; }
    ui::DataGridModel& modeloConferencia() { return modeloConferencia_; }
    // The check date of the list last opened.
    const QDate& dataConferencia() const { return dataConferencia_; }
    // Re-reads the last list sorted ascending by `campo` (a field of the list).
    void ordenaConferencia(const QString& campo);

    // Reopens the scale parametrization of this terminal (NomeEstacao, kept in estacao()) and the
    // current line's company. Returns whether the terminal has one.
    bool abreParametroBalanca();
    // The terminal name of the last abreParametroBalanca.
    const QString& estacao() const { return estacao_; }
    // The default scale item of the terminal; 0 when it has none or no parametrization.
    qint64 idParametroBalancaItem() const;

    // Reopens the company parameters of the current line; empty when the company has none.
    void abreParametros();
    const std::optional<ParametrosPesagem>& parametros() const { return parametros_; }

  private:
    void abreLinhas(qint64 empresa);
    void leConferencias();

    Database* database_;
    db::Query Q_Linha_;
    db::Query Q_ConferenciaCarcaca_;
    db::Query Q_Parametros_;
    db::Query Q_Parametro_Balanca_;
    std::vector<LinhaProducao> linhas_;
    int linhaAtual_ = -1;
    std::vector<ConferenciaCamara> conferencias_;
    ui::DataGridModel modeloConferencia_;
    QDate dataConferencia_;
    QString estacao_;
    std::optional<ParametrosPesagem> parametros_;
};
