#pragma once

#include "labels/avisosetiqueta.h"
#include "labels/etiqueta.h"

#include <QString>
#include <QVariantList>

#include <functional>

class Database;

// Box records of the label thread, as free functions on the thread's copy of the record and the
// database it works on. The switches of the record (geraLoteEntrada, atualizaPrateleira, ...) and the
// outcome of the checks are tested by the caller (the thread), as the comments say.
//
// Statements outside the blocks named below are committed as the connection commits them (the
// library sets no commit mode). A block (several statements that stand or fall together) runs in one
// transaction under the database object's exclusive use; when the connection is already inside a
// transaction, the block is a savepoint of it. Messages are shown after the block has ended, never
// while it holds a lock.

// Work to run on the screen's thread (asking the screen for its internal labels, letting it reopen
// them). The thread supplies one that hands over and waits; without one the work runs directly.
using NaTela = std::function<void(const std::function<void()>& trabalho)>;

// The screen's side of the internal labels put into a new box, each run through NaTela: `ids` gives
// their ids (ZELTA_PCP.ETIQUETA_INTERNA) when the box is recorded, `ligadas` lets the screen reopen
// them once they are in the box. Either may be empty (no internal labels, nothing to reopen).
struct EtiquetasInternasTela {
    std::function<QVariantList()> ids;
    std::function<void()> ligadas;
};

// Reason codes of CancelarEtiqueta, each followed by a text.
inline constexpr char kMotivoPrateleira[] = "01-";
inline constexpr char kMotivoLayoutSemRegistro[] = "02-";
inline constexpr char kMotivoErroLayout[] = "03-";
inline constexpr char kMotivoFalhaImpressao[] = "04-Falha na impressão";
inline constexpr char kMotivoLoteEntrada[] = "05-";
inline constexpr char kMotivoLoteAbate[] = "06-";

// Creates the box record of a label that passed its checks (the caller sets `producao` = 1 first):
// the new id in `idLoteEntradaGerado`, the row of zelta_pcp.lote_entrada, the reprocessing of the
// previous box (one block), the internal labels put into the box and, when `geraProducaoAutomatica`,
// the automatic-production row. On any error: shows "Problemas ao gerar Etiqueta Testeira! " + CR +
// the error text (font 12, error sound), cancels with "05-" + that message and returns false: the
// run must end. True when everything was recorded.
bool GerarLoteEntrada(TEtiqueta& etiqueta, Database& database, const MostraMensagem& mostraMensagem,
                      const NaTela& naTela = {}, const EtiquetasInternasTela& etiquetasInternas = {});

// Links the new box to the slaughter lots of `listaLoteAbate` (one block per lot: adds the pieces to
// the existing link or inserts one), when `atualizaLoteAbate` = 1 and `validouEtq`; the list is
// emptied afterwards in every case it was used. On an error: shows the message of GerarLoteEntrada
// (font 12), empties the list, cancels with "06-" + the message and returns false (the run ends).
bool AtualizarLoteAbate(TEtiqueta& etiqueta, bool validouEtq, Database& database,
                        const MostraMensagem& mostraMensagem);

// Puts the new box (by `numeroCaixa`) on a free slot of a product ("P") or loose ("A") shelf, in one
// block. False on an error, after cancelling the label with "01-" + the error text (nothing shown).
bool AtualizarPrateleira(TEtiqueta& etiqueta, Database& database);

// Second-copy marks around printing (when `seta2ViaImpressa`): before printing the box gets
// segunda_via = 1 and a ZELTA_PCP.SEGUNDA_VIA row is written; after a failed print the box's mark is
// cleared again (the row stays). Database errors pass to the caller.
void MarcarSegundaViaAntesImpressao(const TEtiqueta& etiqueta, Database& database);
void DesmarcarSegundaViaAposFalha(const TEtiqueta& etiqueta, Database& database);

// Marks the carcass's slaughter records (badge's first four characters, slaughter day, company) as
// printed, or, for a second copy, those already printed as printed again by the session user (or as
// printed when none was). Database errors pass to the caller.
void MarcarRegistroAbate(const TEtiqueta& etiqueta, Database& database);

// Undoes what was generated for the current label, recording `motivo` ("NN-" + text): frees its shelf
// slot (atualizaPrateleira), deletes its box as a cancelled print with that reason (geraLoteEntrada),
// gives the previous box back (reprocessamento = 1); commits when any step ran. No flag set: no
// statement at all. Errors are not caught.
void CancelarEtiqueta(const TEtiqueta& etiqueta, const QString& motivo, Database& database);
