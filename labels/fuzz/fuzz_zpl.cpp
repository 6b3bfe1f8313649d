// Fuzzes the label text put together from a layout and values: TextoZpl (the template filler's and the
// register lines' neutralisation of printer commands), the register layouts' direct text and file
// lines, the hexadecimal UTF-16LE decoding and the box-number picture. The first byte chooses:
//   0: pieces (a kind byte, even for the layout's commands and odd for a value, a length byte, one
//      character per byte). Read as the printer reads the whole text, a value that lands inside
//      field data never holds a command character and never completes a command the layout began;
//      the direct text of a register row of the same pieces is the same text, and its file lines
//      carry no leading or trailing blanks;
//   1: hexadecimal text: one character per four digits; the hexadecimal form of any text decodes
//      back to that text;
//   2: eight bytes of box number and a picture: a picture of digits placeholders only gives the
//      number back.
#include "labels/layoutregistro.h"
#include "labels/numerocaixa.h"
#include "labels/parametrosetiqueta.h"
#include "session/u_zelta.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void falha(const char* motivo, const QString& texto) {
    std::fprintf(stderr, "invariant broken: %s\n[%s]\n", motivo, texto.toUtf8().constData());
    std::abort();
}

bool comando(QChar c) {
    return c == QLatin1Char('^') || c == QLatin1Char('~');
}

struct Pedaco {
    bool valor;
    QString texto;
};

void pedacos(const uint8_t* data, size_t size) {
    std::vector<Pedaco> lista;
    size_t pos = 0;
    while (pos + 2 <= size) {
        const bool valor = data[pos] % 2 == 1;
        const size_t n = std::min<size_t>(data[pos + 1] % 32, size - pos - 2);
        lista.push_back({valor, QString::fromLatin1(reinterpret_cast<const char*>(data + pos + 2),
                                                    static_cast<qsizetype>(n))});
        pos += 2 + n;
    }
    TextoZpl zpl;
    std::vector<std::pair<qsizetype, qsizetype>> valores; // output range of each value
    for (const Pedaco& p : lista) {
        const qsizetype inicio = zpl.texto().size();
        if (p.valor)
            zpl.valor(p.texto);
        else
            zpl.comandos(p.texto);
        if (p.valor)
            valores.emplace_back(inicio, zpl.texto().size());
    }
    const QString saida = zpl.texto();

    // The printer: a command is a caret or tilde and the two characters after it.
    std::vector<std::pair<qsizetype, QString>> comandos; // position, name
    for (qsizetype i = 0; i + 2 < saida.size(); ++i)
        if (comando(saida[i]))
            comandos.emplace_back(i, saida.mid(i + 1, 2).toUpper());
    for (const auto& [s, e] : valores) {
        // Field data as the commands finished before the value leave it.
        bool campo = false;
        for (const auto& [p, nome] : comandos) {
            if (p + 2 >= s)
                break;
            if (nome == QLatin1String("FD") || nome == QLatin1String("FV"))
                campo = true;
            else if (nome == QLatin1String("FS") || nome == QLatin1String("XA") ||
                     nome == QLatin1String("XZ"))
                campo = false;
        }
        if (!campo)
            continue; // a command position of the layout's: the value's commands count
        for (qsizetype i = s; i < e; ++i)
            if (comando(saida[i]))
                falha("a value in field data holds a command character", saida);
        for (const auto& [p, nome] : comandos)
            if (p < s && p + 2 >= s)
                for (qsizetype i = s; i <= p + 2 && i < e; ++i)
                    if (saida[i] != QLatin1Char(' '))
                        falha("a value completes a command the layout began", saida);
    }

    // The same pieces as the columns of one register row.
    db::ResultSet linha;
    std::vector<db::Column> colunas;
    std::vector<db::Value> valoresLinha;
    ConsultaRegistro consulta;
    static const QString aliases[] = {QStringLiteral("X0"), QStringLiteral("X1"), QStringLiteral("X2")};
    for (size_t k = 0; k < lista.size(); ++k) {
        const QString& alias = aliases[k % 3];
        colunas.push_back({alias, db::Type::Text});
        valoresLinha.emplace_back(lista[k].texto);
        ColunaLayout c;
        c.alias = alias;
        c.variavel = lista[k].valor;
        consulta.colunas.push_back(c);
    }
    linha.setColumns(colunas);
    linha.addRow(valoresLinha);
    linha.addRow(valoresLinha);
    if (TextoDiretoRegistro(linha, consulta) != [&] {
            TextoZpl duas;
            for (int vez = 0; vez < 2; ++vez)
                for (const Pedaco& p : lista)
                    p.valor ? duas.valor(p.texto) : duas.comandos(p.texto);
            return duas.texto();
        }())
        falha("the direct text differs from the pieces' text", saida);
    for (const QString& l : LinhasArquivoRegistro(linha, consulta))
        if (!l.isEmpty() && (l.front().unicode() <= 0x20 || l.back().unicode() <= 0x20))
            falha("a file line with a leading or trailing blank", l);
}

void hexadecimal(const uint8_t* data, size_t size) {
    const QByteArray hex(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (HexParaTexto(hex).size() != hex.size() / 4)
        falha("not one character per four digits", QString::fromLatin1(hex));
    QString texto;
    for (size_t i = 0; i + 1 < size; i += 2)
        texto += QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    QByteArray codificado;
    for (const QChar c : texto)
        codificado += QByteArray::number(c.unicode() & 0xFF, 16).rightJustified(2, '0') +
                      QByteArray::number(c.unicode() >> 8, 16).rightJustified(2, '0').toUpper();
    if (HexParaTexto(codificado) != texto)
        falha("a text's hexadecimal form does not decode to it", QString::fromLatin1(codificado));
}

void numeroCaixa(const uint8_t* data, size_t size) {
    if (size < 8)
        return;
    qint64 valor = 0;
    std::memcpy(&valor, data, sizeof valor);
    const QString formato =
        QString::fromLatin1(reinterpret_cast<const char*>(data + 8), static_cast<qsizetype>(size - 8));
    const QString r = formataNumeroCaixa(valor, formato);
    bool soMarcadores = !formato.isEmpty();
    for (const QChar c : formato)
        soMarcadores = soMarcadores && (c == QLatin1Char('0') || c == QLatin1Char('#'));
    bool ok = false;
    const qint64 lido = r.isEmpty() ? 0 : r.toLongLong(&ok);
    if ((soMarcadores || formato.isEmpty()) && ((!r.isEmpty() && !ok) || lido != valor))
        falha("the picture does not give the number back", r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case 0:
        pedacos(data + 1, size - 1);
        break;
    case 1:
        hexadecimal(data + 1, size - 1);
        break;
    default:
        numeroCaixa(data + 1, size - 1);
        break;
    }
    return 0;
}
