// Fuzzes the scale string parser: the first bytes choose a configuration, the rest is cut into scale
// strings (processarString) and raw chunks (geraStringLeitura). Every byte is one character, as the
// serial line delivers it.
#include "devices/balanca.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

class Leitor {
  public:
    Leitor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool vazio() const { return pos_ >= size_; }
    uint8_t byte() { return vazio() ? 0 : data_[pos_++]; }
    qint16 curto() { return static_cast<qint16>(static_cast<int8_t>(byte())); }
    QString texto(size_t maximo) {
        const size_t n = std::min<size_t>(byte() % (maximo + 1), size_ - std::min(pos_, size_));
        QString r =
            QString::fromLatin1(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(n));
        pos_ += n;
        return r;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Leitor in(data, size);
    TBalanca b;
    b.setPosicaoCaracterEstabilizacao(in.curto());
    b.setCaracterPesoEstavel(in.texto(2));
    b.setPosicaoInicioPeso(in.curto());
    b.setTamanhoPeso(in.curto());
    b.setCasasDecimaisPeso(in.curto());
    b.setUtilizaEstabilizacaoBalanca(static_cast<qint16>(in.byte() % 4));
    b.setQuantidadeVerificacoesPeso(static_cast<qint16>(in.byte() % 5));
    b.setUtilizaProtocoloPrt1(in.byte() % 2 == 1);
    b.setProtocoloCapturaPeso(static_cast<qint16>(in.byte() % 3));
    b.setCaracterInicioString(in.byte());
    b.setTamanhoBuffer(in.curto());
    b.setFormaEnvioPeso(static_cast<qint16>(in.byte() % 2));
    b.setPosicaoInicioIndicadorPesagem(in.curto());
    while (!in.vazio()) {
        const QString s = in.texto(64);
        if (in.byte() % 2 == 0) {
            b.processarString(s);
            // A weight is a number or the previous weight: never NaN.
            if (std::isnan(b.Peso()))
                __builtin_trap();
        } else {
            const QString frame = b.geraStringLeitura(s);
            const qint16 esperado = b.TamanhoBuffer() == 0 ? qint16(25) : b.TamanhoBuffer();
            if (!frame.isEmpty() && frame.size() != esperado)
                __builtin_trap();
        }
    }
    return 0;
}
