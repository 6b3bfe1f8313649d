#pragma once

// One scale reading as the scale-string parser left it. `negativa`: the weight field carried a
// leading minus sign; the reading then counts as a weight below zero whatever the parser kept.
// `lida`: the parser read this string's weight (TBalanca::PesoLido); a string it could not read
// carries the weight kept from before and is neither fresh nor confirmable.
struct LeituraBalanca {
    double peso = 0;
    bool estavel = false;
    bool negativa = false;
    bool lida = true;
};
