#pragma once

// The library's two rules for rounding a number to `casas` decimals. Both round halves away from zero;
// they differ in what counts as a half of a number that binary floating point cannot hold exactly.

// The number as its 15 significant digits write it (2.675, held as 2.67499999..., is 2.675), then
// halves away from zero: 2.675 -> 2.68, -0.125 -> -0.13. The rule of the ERP's ROUND on the values of
// label checks, and of the library's number pictures (core/displayformat.h).
double arredondaMeioAfastadoEm15Digitos(double valor, int casas);

// Halves away from zero, a scaled fraction within 1e-9 below one half counting as a half
// (2.0005 * 1000 = 2000.4999... rounds to 2.001): the weighing station's rule for weights and their
// corrections.
double arredondaMeioAfastadoComFolga(double valor, int casas);
