#pragma once

#include "labels/avisosetiqueta.h"
#include "labels/etiqueta.h"

#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class Database;

// The print lock of label generation: one critical section for the whole process (created on first
// use, never destroyed). A run that prints to ports holds it from its start to its end, so two such
// runs never interleave their labels; a run that spools does not take it.
class TFixCriticalSection {
  public:
    TFixCriticalSection() = default;
    TFixCriticalSection(const TFixCriticalSection&) = delete;
    TFixCriticalSection& operator=(const TFixCriticalSection&) = delete;

    void Acquire() { mutex_.lock(); }
    void Release() { mutex_.unlock(); }
    bool TryEnter() { return mutex_.try_lock(); }
    // std::lock_guard / std::unique_lock use these.
    void lock() { Acquire(); }
    void unlock() { Release(); }
    bool try_lock() { return TryEnter(); }

    // The process's print lock.
    static TFixCriticalSection& instancia();

  private:
    std::mutex mutex_;
};

// One batch of labels of one label record, generated and printed on a thread of its own so that the
// screen that asked for it stays responsive.
//
// Construction copies the record (internal labels: one label carrying the requested count; other
// labels drop the additional parameters) and starts the run at once. The object frees itself when
// the run ends (deleteLater on finished): the caller keeps no handle, or only a QPointer.
//
// It must be created on the screen thread, with that thread's event loop running. The screen hears of
// the run through the signals below, which the run emits on the thread the object lives in (the
// screen's) and waits for (blocking hand-over): a slot of an object of the screen's thread, connected
// with the default connection, runs at once while the run waits, in order with the messages (the
// pointer arguments of reabrirDados and lerEtiquetasInternas are answers, valid during that call
// only: a queued connection cannot give them, and a blocking queued one from the screen's own thread
// would deadlock). The run starts handing over only once the screen's thread goes back to its event
// loop: connecting right after construction misses nothing. Messages are shown through `avisos` the
// same way (the run waits until the operator has closed them). The run never hands over while it
// holds the database object's lock or an open transaction.
//
// Per label: box number (GerarNumeroCaixa unless the record's number is ISENTO; the given number for
// the first label only), checks (ValidarEtiqueta), box record, slaughter lots and shelf slot when the
// record asks for them, second-copy marks, the main layout and, when it printed, the second layout
// (ImprimirEtiqueta), the screen updates and the confirmation panel shown for pausaConfirmacao.
// A message ends the run (after being shown) when a step fails in a way that stops the batch;
// requestInterruption() ends it before the next label.
class TGeraEtiquetaTesteira final : public QThread {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kPausaConfirmacaoPadrao{800};

    // Starts the run on `database` (the library's database object in production, which serialises
    // its use with the screen thread), showing messages through `avisos`; both must outlive the run.
    TGeraEtiquetaTesteira(const TEtiqueta& etiqueta, bool etiquetaInterna, Database& database,
                          AvisosEtiqueta& avisos,
                          std::chrono::milliseconds pausaConfirmacao = kPausaConfirmacaoPadrao);
    ~TGeraEtiquetaTesteira() override;

    // Ends every run of the process: each is asked to stop before its next label, and the call returns
    // once all have ended and been freed. Called on the screen thread (the runs hand their screen
    // work and messages over to it meanwhile), before the database object they use goes away.
    static void encerrarTodas();

    // The runs of the process that have not been freed yet (on the screen thread, where they live),
    // for a screen that waits for them to end.
    static std::vector<QPointer<TGeraEtiquetaTesteira>> execucoesEmAndamento();

    // False while the run is going on, true when it has ended (normally, terminated or by an error).
    bool FprocessoTerminado() const { return processoTerminado_.load(); }
    // Progress of the run: labels done (printed or not) out of the labels of the record (at least 1).
    int etiquetasFeitas() const { return etiquetasFeitas_.load(); }
    int etiquetasTotal() const { return etiquetasTotal_.load(); }

  signals:
    // On the screen's thread, the run waiting (see above):
    // The gauge: `feitas` labels done out of `total`; (0, total) when the run starts, then once per
    // label.
    void progresso(int feitas, int total);
    // The status bar's text: "Etiquetas : 1 de " + the count asked for when the run starts, then
    // "Etiquetas Impressas: " + n + " de " + the count after each label.
    void textoStatus(const QString& texto);
    // The confirmation panel: shown (and repainted) after a label that passed its checks and printed,
    // hidden again after the pause.
    void confirmacaoVisivel(bool visivel);
    // After each label: the screen closes and reopens its data (traceability, summary, pallet search,
    // production balance back on its current product), ignoring their errors, and sets *palletFalhou
    // when the pallet search did not reopen (the run then shows its message).
    void reabrirDados(bool* palletFalhou);
    // When a box record is created: the screen appends to *ids the internal labels it puts into the
    // box; after they are linked, etiquetasInternasLigadas() lets it reopen them. A screen that has
    // closed meanwhile gives none.
    void lerEtiquetasInternas(QVariantList* ids);
    void etiquetasInternasLigadas();

    // Emitted on the run's thread when one label is done (printed or not), after its screen updates,
    // with the label's box number and whether it passed its checks and was printed (or was not to be
    // printed).
    void etiquetaConcluida(int iteracao, const QString& numeroCaixa, bool concluida);

  protected:
    void run() override;

  private:
    // Ends the run quietly once its message (if any) was shown.
    struct FimExecucao {};
    // The layout row of a print step.
    struct DadosLayout {
        QString id;
        QString descricao;
        QString sql;
        bool ativo = true;
    };

    void Execute();
    void gerarEtiqueta(bool primeira);
    bool ImprimirEtiqueta(bool secundaria);
    bool imprimirModelo(double idLayout, const QString& sqlLayout);
    // Printed or not; nothing when the layout query returned no row.
    std::optional<bool> imprimirRegistro(double idLayout, const DadosLayout& dados);
    void MostrarMensagem();
    void mostrar(const QString& texto, int tamanhoFonte, bool somErro = true);
    MostraMensagem mostraMensagem();
    // Runs `f` on the screen thread and waits for it.
    void naTela(const std::function<void()>& f);
    void atualizarTela();

    bool validouEtq = false;
    bool etiquetaImpressa = false;
    bool Impressaodll = false;
    QString mensagemSincronizada;
    qint32 tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    qint32 quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;
    std::atomic<bool> processoTerminado_{false};
    std::atomic<int> etiquetasFeitas_{0};
    std::atomic<int> etiquetasTotal_{1};

    Database& database_;
    AvisosEtiqueta& avisos_;
    std::chrono::milliseconds pausaConfirmacao_;
};
