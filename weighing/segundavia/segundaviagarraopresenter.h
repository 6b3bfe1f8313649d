#pragma once

#include "labels/etiqueta.h"

#include <QDate>
#include <QString>

#include <functional>

class Database;
class TrilhaAuditoria;
namespace db {
class ResultSet;
}

// What the operator typed and chose on the second-copy screen.
struct EntradaSegundaVia {
    QDate dataAbate; // invalid: no slaughter date given
    double sequencia = 0;
    // Cuts ("Traseiro" 1, "Ponta De Agulha" 2, "Dianteiro" 3) and sides to print.
    bool traseiro = true;
    bool pontaAgulha = true;
    bool dianteiro = true;
    bool bandaA = true;
    bool bandaB = true;
    QString porta; // printer port text ("PRN", "TSPRN", "LPT1", ..., a device or file path)
};

// Starts the label generation thread for a template-layout label (an external label); the screen
// passes the thread's starter, tests a recorder.
using IniciaEtiqueta = std::function<void(const TEtiqueta&)>;

// How one confirmation ended.
enum class ResultadoSegundaVia {
    EntradaRecusada,  // an input check showed its text
    SemDados,         // no slaughter record, or the layout query gave no row
    SemLayout,        // the company names no classification layout
    LayoutInativo,    // the classification layout is inactive (or missing)
    EnviadoEtiquetas, // a template layout: handed to the label generation thread
    Impresso,         // a register layout: printed to the port by the screen itself
};

// The logic of the second copy of the hock label, without a window. It runs on the database its
// creator gives (the library's "Data_Base" on the screen), shows its refusals as system boxes
// through ui::feedback() (information boxes titled "..::Informação::..", error and warning boxes)
// and prints either through the label generation thread (template layouts) or by itself, line by
// line, to the port (register layouts: the select list of the second copy, RPAD everywhere, over the
// layout query; the plain-text job of the current printer for "TSPRN", else the port opened as a file
// through the printer port map; lines in Latin-1, each ended by CR LF, the row set repeated once per
// copy). Errors of a register print after the output was opened close the output (a plain-text job
// is then dropped) and are thrown on to the caller (the screen's guard shows them); a port that
// cannot be opened throws ErroPortaImpressora "Problemas ao abrir a porta <porta> da impressora !".
class SegundaViaGarraoPresenter {
  public:
    SegundaViaGarraoPresenter(Database& database, IniciaEtiqueta iniciaEtiqueta);

    // The input checks in order (date, sequence, a cut, a side), then the filter rows of the
    // scratch table (key 1: the cut codes as numbers; key 2: the sides as text), then the print.
    ResultadoSegundaVia B_ConfirmarClick(const EntradaSegundaVia& entrada);

    // The print itself, after the checks and the filter rows.
    ResultadoSegundaVia ImprimeSegundaVia(const EntradaSegundaVia& entrada);

    // The audit trail that records each second copy printed or handed to the label thread
    // ("segunda_via": date, sequence, cuts, sides, port, with the terminal and the user who asked for
    // it), before the confirmation returns. None: nothing recorded. The caller keeps it alive.
    void setTrilha(TrilhaAuditoria* trilha, QString terminal, QString usuario);

    // The port of the last print.
    const QString& porta() const { return porta_; }
    // The select list of a register layout while it is built; empty between prints.
    const QString& TempSQL() const { return TempSQL_; }
    // The text of the layout query of the last print (the outer query when it filters cuts and
    // sides) and the wrapper query of the last register print.
    const QString& sqlLayout() const { return sqlLayout_; }
    const QString& sqlRegistros() const { return sqlRegistros_; }

    // Texts of the refusals (Portuguese).
    static const char* const kTituloInformacao;
    static const char* const kSemDataAbate;
    static const char* const kSemSequencia;
    static const char* const kSemPeca;
    static const char* const kSemBanda;
    static const char* const kSemDados;
    static const char* const kSemLayout;
    static const char* const kLayoutInativo; // "%1": the layout id

    // The slaughter record's values a layout query may use (defined with the implementation).
    struct RegistroAbate;

  private:
    ResultadoSegundaVia imprimeRegistros(double idLayout, int copias, const db::ResultSet& consulta,
                                         const RegistroAbate& registro);

    void registraSegundaVia(const EntradaSegundaVia& entrada, ResultadoSegundaVia resultado);

    Database* database_;
    IniciaEtiqueta iniciaEtiqueta_;
    TrilhaAuditoria* trilha_ = nullptr;
    QString terminal_;
    QString usuario_;
    QString porta_;
    QString TempSQL_;
    QString sqlLayout_;
    QString sqlRegistros_;
};
