#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

class Database;
class QPagedPaintDevice;

// One inconsistency of a failed accounting, as the report table holds it.
struct LinhaInconsistencia {
    qint64 codigoEmpresa = 0;
    QDateTime data;
    QString chave;
    QString especie;
    QString documento;
    QString descricao;     // the first 250 characters, for the grid
    QString descricaoErro; // in full, for the report
};

// Heading of the report: the current company's name ("<Todas>" for none) and the period.
struct CabecalhoInconsistencia {
    QString empresa;
    QString periodo;
};

// The inconsistency report's data, without a window: the rows of the report table and the heading.
class InconsistenciaContabilPresenter {
  public:
    explicit InconsistenciaContabilPresenter(Database& database) : database_(database) {}

    std::vector<LinhaInconsistencia> linhas() const;
    // NomeEmpresa of EmpresaAtual; the server date twice, "dd/mm/yyyy a dd/mm/yyyy".
    CabecalhoInconsistencia cabecalho() const;

  private:
    Database& database_;
};

// Draws the report on `device` (A4 portrait; margins 6.35 mm top, left, right and 19.05 mm bottom):
// heading band on every page, one detail band per row growing with its full description, footer
// with the issue date and the page number. Returns the number of pages.
int desenhaRelatorioInconsistencia(QPagedPaintDevice& device, const CabecalhoInconsistencia& cabecalho,
                                   const std::vector<LinhaInconsistencia>& linhas, const QDate& emissao);
// The report as a PDF file.
int gravaRelatorioInconsistenciaPdf(const QString& arquivo, const CabecalhoInconsistencia& cabecalho,
                                    const std::vector<LinhaInconsistencia>& linhas, const QDate& emissao);
