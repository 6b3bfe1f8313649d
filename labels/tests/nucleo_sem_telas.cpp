// The label core is a program's whole label production without the widgets target: this program links
// pesagem_labels_core alone, on a QCoreApplication, and follows a run through the thread's signals.
// The screens' starter is not part of the core's interface (a core-only program could not link it).
// Exit code 0 when the run ended with every signal in its place.
#include "labels/avisosetiqueta.h"
#include "labels/tgeraetiquetatesteira.h"
#include "session/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

template <class T>
concept TemIniciadorDeTelas = requires {
    &T::CriarEtq;
};
static_assert(!TemIniciadorDeTelas<TGeraEtiquetaTesteira>,
              "the screens' starter lives in labels/widgets (widgets/criaretq.h)");

class AvisosGravados final : public AvisosEtiqueta {
  public:
    void mostrarMensagem(const QString& texto, int, bool) override { textos << texto; }
    QStringList textos;
};

bool confere(bool condicao, const char* oQue) {
    if (!condicao)
        std::fprintf(stderr, "FAILED: %s\n", oQue);
    return condicao;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Nothing of this record reaches the database: an exempt number, no checks, no box, no print.
    Database database;
    AvisosGravados avisos;
    TEtiqueta e;
    e.numeroCaixa = QStringLiteral("ISENTO");
    e.qtdEtiquetas = 2;
    QPointer<TGeraEtiquetaTesteira> thread =
        new TGeraEtiquetaTesteira(e, false, database, avisos, std::chrono::milliseconds(0));
    QObject tela;
    std::vector<std::pair<int, int>> progressos;
    QStringList textos;
    int painel = 0;
    int reaberturas = 0;
    int concluidas = 0;
    QObject::connect(thread, &TGeraEtiquetaTesteira::progresso, &tela,
                     [&](int feitas, int total) { progressos.emplace_back(feitas, total); });
    QObject::connect(thread, &TGeraEtiquetaTesteira::textoStatus, &tela,
                     [&](const QString& t) { textos << t; });
    QObject::connect(thread, &TGeraEtiquetaTesteira::confirmacaoVisivel, &tela, [&](bool v) { painel += v; });
    QObject::connect(thread, &TGeraEtiquetaTesteira::reabrirDados, &tela, [&](bool*) { ++reaberturas; });
    QObject::connect(thread, &TGeraEtiquetaTesteira::etiquetaConcluida, &tela,
                     [&](int, const QString&, bool concluida) { concluidas += concluida; });
    QElapsedTimer limite;
    limite.start();
    while (thread && limite.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);

    bool ok = confere(thread.isNull(), "the run ended and freed itself");
    ok &= confere(progressos == std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}, "progress");
    ok &= confere(textos == QStringList{QStringLiteral("Etiquetas : 1 de 2"),
                                        QStringLiteral("Etiquetas Impressas: 1 de 2"),
                                        QStringLiteral("Etiquetas Impressas: 2 de 2")},
                  "status texts");
    ok &= confere(painel == 2 && reaberturas == 2 && concluidas == 2, "panel, reopened data, labels done");
    ok &= confere(avisos.textos.isEmpty(), "no message");
    return ok ? 0 : 1;
}
