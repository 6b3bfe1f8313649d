/*
 * Turns the text sent by a weighing scale into a weight, with flags for whether it was read and
 * whether it is stable. geraStringLeitura gathers serial fragments into a frame; processarString
 * takes a frame and updates the state. The frame is read either as a number in brackets or as a
 * field at a fixed position, optionally behind a sequence number that marks a new weighing.
 * Stability comes from a marker character, from repeated equal readings, or from the settings. The
 * outcome depends on earlier frames, so they must be passed in the order received.
 */
#include "devices/balanca.h"

#include "devices/conversaonumero.h"

#include <cmath>
#include <exception>

using devices::converteNumero;
using devices::copia;
using devices::removePrimeiro;
using devices::semQuebrasDeLinha;
using devices::somenteDigitos;

namespace {

constexpr qsizetype kTamanhoFramePadrao = 25;
constexpr qsizetype kLimiteBufferSerial = 200;

// Steps shared by the weight field and the sequence field: drops the first comma and then the first
// full stop; the field is readable when, after dropping one more full stop and every blank, only
// digits are left. Returns the field as it is converted, or nothing when it holds something else.
std::optional<QString> limparCampoNumerico(QString campo) {
    // The stop goes even where it is the decimal point: "1,234.5" becomes "12345", and the
    // configured number of decimals puts the point back later.
    campo = removePrimeiro(std::move(campo), QLatin1Char(','));
    campo = removePrimeiro(std::move(campo), QLatin1Char('.'));
    QString conferencia = removePrimeiro(campo, QLatin1Char('.'));
    conferencia.remove(QLatin1Char(' '));
    if (somenteDigitos(campo) != conferencia)
        return std::nullopt;
    return campo;
}

} // namespace

void TBalanca::processarString(const QVariant& stringBalanca) noexcept {
    try {
        processarString(stringBalanca.toString());
    } catch (...) {
        // The method is noexcept, so an exception leaving it would end the program. The call above
        // handles its own; this one covers the conversion to text.
        manterLeituraAnterior();
    }
}

void TBalanca::processarString(const QString& stringBalanca) noexcept {
    try {
        processar(stringBalanca);
    } catch (...) {
        manterLeituraAnterior();
    }
}

// Falls back to the last weight and its stability. FPesoLido stays false, which tells a held
// weight from one just read.
void TBalanca::manterLeituraAnterior() {
    FPesoLido = false;
    FPeso = FPesoAnterior;
    FPesoEstavel = FPesoEstavelAnterior;
}

void TBalanca::processar(QString s) {
    FStringProcessada = false;
    FPesoLido = false;

    // With a size set, a shorter frame is refused and a longer one is cut. A size of 0 takes
    // frames of any length.
    if (FTamanhoBuffer > 0) {
        if (s.size() < FTamanhoBuffer) {
            manterLeituraAnterior();
            return;
        }
        s.truncate(FTamanhoBuffer);
    }

    if (FFormaEnvioPeso == 1) {
        // Must run before the weight is read, because it also sets FPosicaoInicioPeso from the
        // length of the sequence number. An unreadable sequence returns the previous one and so
        // does not start a new weighing.
        const double sequencia = extrairSequenciaPesagem(s);
        if (sequencia != vSeqPesagemAnterior) {
            // A new weighing started: report a stable zero once.
            FPesoAnterior = FPeso;
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            FStringProcessada = true;
            FPesoLido = true;
            vSeqPesagemAnterior = sequencia;
            return;
        }
    }

    if (FProtocoloCapturaPeso == 2) {
        if (formatoColchetesInvalido(s)) {
            manterLeituraAnterior();
            return;
        }
        FPeso = extrairPesoColchetes(s);
        // A weight counts only once it has arrived three times running: the first, differing frame
        // sets the counter to 0, the second to 1, the third to 2.
        if (FPeso == FPesoAnteriorChecagem)
            ++QuantidadeChecagemPeso;
        else
            QuantidadeChecagemPeso = 0;
        FPesoAnteriorChecagem = FPeso;
        if (QuantidadeChecagemPeso >= 2) {
            FStringProcessada = true;
        } else {
            FPesoLido = false;
            // Undoes the unconfirmed reading: extrairPesoColchetes has put the weight from before
            // this frame into FPesoAnterior.
            FPeso = FPesoAnterior;
            FPesoEstavelAnterior = FPesoEstavel;
            FStringProcessada = false;
        }
        return;
    }

    const std::optional<double> lido = lerPesoPosicional(s);
    FPeso = lido.value_or(FPesoAnterior);
    FPesoLido = lido.has_value();
    if (FPeso == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;

    const bool marcadorEstavel =
        FUtilizaEstabilizacaoBalanca == 1 && lerCaracterEstabilizacao(s) == FCaracterPesoEstavel;
    // Counts repeats of the same weight with the marker in both frames. The first marked frame
    // gives 0, so a setting of 2 is reached at the third equal one.
    if (!marcadorEstavel)
        leiturasEstaveisIguais_ = 0;
    else if (FPeso == FPesoAnterior && marcadorEstavelAnterior_)
        ++leiturasEstaveisIguais_;
    else
        leiturasEstaveisIguais_ = 0;
    marcadorEstavelAnterior_ = marcadorEstavel;

    // The first match decides: a scale sending sequence numbers is taken as stable, then the
    // marker counts. If markers are in use but this frame has none, it is unstable; only without
    // markers does the number of equal readings decide.
    if (FFormaEnvioPeso == 1)
        FPesoEstavel = true;
    else if (marcadorEstavel)
        FPesoEstavel = !contaLeiturasComMarcador_ || leiturasEstaveisIguais_ >= FQuantidadeVerificacoesPeso;
    else if (FUtilizaEstabilizacaoBalanca != 0)
        FPesoEstavel = false;
    else
        FPesoEstavel = QuantidadeVezesPesoVerificado >= FQuantidadeVerificacoesPeso;

    // With 0 checks the comparison above would hold for each frame, so this turns it into "not
    // stable". The protocol flag below comes last and overrides both.
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    if (FUtilizaProtocoloPrt1)
        FPesoEstavel = true;

    // Stored only now, since the comparisons above need the values of the frame before.
    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
    FStringProcessada = true;
}

QString TBalanca::lerCaracterEstabilizacao(const QString& s) const {
    // A position before the first character lies outside the string: no marker.
    if (FPosicaoCaracterEstabilizacao < 1)
        return {};
    return copia(semQuebrasDeLinha(s), FPosicaoCaracterEstabilizacao, 1);
}

double TBalanca::extrairPesoPosicional(const QString& s) const {
    return lerPesoPosicional(s).value_or(FPesoAnterior);
}

std::optional<double> TBalanca::lerPesoPosicional(const QString& s) const {
    const QString campo = copia(semQuebrasDeLinha(s), FPosicaoInicioPeso, FTamanhoPeso);
    const std::optional<QString> limpo = limparCampoNumerico(campo);
    if (!limpo)
        return std::nullopt;
    const std::optional<double> valor = converteNumero(*limpo, FSeparadorDecimal);
    if (!valor)
        return std::nullopt;
    // A decimals setting far out of range divides by 0 or by infinity: 0/0 and x/0 are no weight.
    const double peso = *valor / std::pow(10.0, static_cast<double>(FCasasDecimaisPeso));
    if (!std::isfinite(peso))
        return std::nullopt;
    return peso;
}

double TBalanca::extrairSequenciaPesagem(const QString& s) {
    const QString texto = semQuebrasDeLinha(s);
    const QString resto = copia(texto, FPosicaoInicioIndicadorPesagem, texto.size());
    // The length includes the blank that ends the number. For "0012 00345" with the indicator at
    // position 1, the blank has index 4, the length is 5 and the weight starts at 6. Without a
    // blank the length is 0.
    FTamanhoIndicadorPesagem = static_cast<qint16>(resto.indexOf(QLatin1Char(' ')) + 1);
    FPosicaoInicioPeso = static_cast<qint16>(FPosicaoInicioIndicadorPesagem + FTamanhoIndicadorPesagem);

    const QString campo = copia(texto, FPosicaoInicioIndicadorPesagem, FTamanhoIndicadorPesagem);
    const std::optional<QString> limpo = limparCampoNumerico(campo);
    if (!limpo)
        return vSeqPesagemAnterior;
    return converteNumero(*limpo, FSeparadorDecimal).value_or(vSeqPesagemAnterior);
}

bool TBalanca::formatoColchetesInvalido(const QString& s) {
    QString t = removePrimeiro(s, QLatin1Char('['));
    t = removePrimeiro(std::move(t), QLatin1Char(']'));
    if (t.contains(QLatin1Char('[')) || t.contains(QLatin1Char(']')))
        return true;
    t = removePrimeiro(std::move(t), QLatin1Char('.'));
    if (t.contains(QLatin1Char('.')))
        return true;
    // Once the brackets are gone, U may stand only at the front: "[U12.5]" passes, "[12U]" does
    // not. The last line refuses a second U, as in "UU12".
    if (t.indexOf(QLatin1Char('U')) > 0)
        return true;
    return removePrimeiro(t, QLatin1Char('U')).contains(QLatin1Char('U'));
}

double TBalanca::extrairPesoColchetes(const QString& s) {
    QString t = removePrimeiro(semQuebrasDeLinha(s), QLatin1Char('['));
    t = removePrimeiro(std::move(t), QLatin1Char(']'));
    t.replace(QLatin1Char('.'), FSeparadorDecimal);

    // A leading digit or minus means a stable weight. U, or anything else in front, means an
    // unstable one, and the U is dropped before the conversion.
    FPesoEstavel =
        !t.isEmpty() && (t[0] == QLatin1Char('-') || (t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')));
    if (!t.isEmpty() && t[0] == QLatin1Char('U'))
        t.remove(0, 1);

    const std::optional<double> valor = converteNumero(t, FSeparadorDecimal);
    if (!valor || !std::isfinite(*valor))
        return FPesoAnterior;
    FPesoLido = true;

    if (*valor == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
    else
        QuantidadeVezesPesoVerificado = 0;
    // Without markers, a frame that looks stable must also have been repeated often enough.
    if (FUtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado < FQuantidadeVerificacoesPeso)
        FPesoEstavel = false;
    if (FQuantidadeVerificacoesPeso == 0 && FUtilizaEstabilizacaoBalanca == 0)
        FPesoEstavel = false;
    // FPeso still holds the weight from before this frame, because the caller assigns the returned
    // value afterwards. Storing *valor here would break the caller's way back to the old weight.
    FPesoAnterior = FPeso;
    return *valor;
}

QString TBalanca::geraStringLeitura(const QString& str) noexcept {
    try {
        return montarFrame(str);
    } catch (...) {
        // An empty result means "no frame yet"; the gathered text is dropped, so the next call
        // starts afresh.
        FStringSerial.clear();
        return {};
    }
}

QString TBalanca::montarFrame(const QString& str) {
    const qsizetype tamanho = FTamanhoBuffer == 0 ? kTamanhoFramePadrao : FTamanhoBuffer;
    FStringSerial.append(str);
    if (FStringSerial.size() < tamanho)
        return {};

    QString frame;
    qsizetype inicio = -1;
    // Looks for the first start character; whatever precedes it is the tail of an earlier frame or
    // noise.
    for (qsizetype i = 0; i < FStringSerial.size(); ++i) {
        if (static_cast<qint32>(FStringSerial[i].unicode()) == FCaracterInicioString) {
            inicio = i;
            break;
        }
    }
    if (inicio >= 0) {
        const qsizetype disponivel = FStringSerial.size() - inicio - 1;
        if (disponivel < tamanho) {
            // The frame is not complete yet. The start character stays at the front, so the next
            // fragment can finish it.
            FStringSerial.remove(0, inicio);
        } else {
            const qsizetype quantidade = tamanho < 0 ? 0 : tamanho;
            frame = FStringSerial.mid(inicio + 1, quantidade);
            // The start character goes too and is not part of the frame. With size 25, 30
            // characters and the start at index 3, the frame is characters 4 to 28 and one is left
            // for the next call. Each call gives at most one frame.
            FStringSerial.remove(0, inicio + 1 + quantidade);
        }
    }
    // Keeps only the newest characters, so input without a start character cannot make the buffer
    // grow without end.
    if (FStringSerial.size() > kLimiteBufferSerial)
        FStringSerial.remove(0, FStringSerial.size() - kLimiteBufferSerial);
    return frame;
}
