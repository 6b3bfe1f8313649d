#pragma once

#include "db/connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Checks a weighing terminal before a shift (pesagem_host --check): the installation settings, the
// database and the ERP objects the library calls, the terminal's peripheral parametrization, its
// serial ports, the scale, the label reader, the label printers' ports and spooler queues, and the
// configuration folder. Widget-free; each check gives one line with OK or the problem and what to do.
namespace verificacao {

enum class Situacao {
    ok,
    aviso, // worth knowing, not needed to weigh (the run still passes)
    falha, // needed: the terminal cannot weigh or print as configured
};

struct Resultado {
    Situacao situacao = Situacao::ok;
    QString assunto; // what was checked ("banco de dados", "porta COM1 (balança)", ...)
    QString texto;   // what was found; for a problem, also what to do
};

// Everything the checks need from the host.
struct Contexto {
    // Opens the host's connection to the plant (throws db::Error when it cannot).
    std::function<std::unique_ptr<db::Connection>()> abreConexao;
    QString estacao;    // the terminal's name (NomeEstacao())
    qint32 empresa = 1; // company of the session
    qint32 itemBalanca = 0;
    // Spooler queues the terminal prints to; empty: the spooler's default queue and the queues
    // whose names contain "Generic" (where GENERIC and TSPRN print).
    QStringList filas;
    bool filasPadrao = true;
};

// Runs every check in order; never throws (an unexpected error becomes the line of its check).
std::vector<Resultado> verificaTerminal(const Contexto& contexto);

// "OK    assunto: texto", "AVISO ...", "FALHA ...".
QString linha(const Resultado& resultado);

// Whether any needed check failed (the command's exit status).
bool algumaFalha(const std::vector<Resultado>& resultados);

// The single checks, for the tests and for whoever wants one of them.
std::vector<Resultado> verificaConfiguracao();
std::vector<Resultado> verificaObjetosErp(db::Connection& conexao);
Resultado verificaPastaConfiguracao();
Resultado verificaPastaDaTrilha(); // the audit trail's folder, by the same rule
// `necessario`: whether the terminal's printers print through the spooler (a missing default queue is
// then a failure, else a warning).
std::vector<Resultado> verificaFilas(const Contexto& contexto, bool necessario = true);

// The ERP objects the library calls (routines as "SCHEMA.PACKAGE.ROUTINE", sequences and tables as
// "schema.name"), with the file that uses each.
struct ObjetoErp {
    enum Tipo { esquema, rotina, sequencia, tabela } tipo;
    const char* nome;
    const char* usadoEm;
};
const std::vector<ObjetoErp>& objetosErp();

} // namespace verificacao
