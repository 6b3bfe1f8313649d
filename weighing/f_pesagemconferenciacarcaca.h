#pragma once

class TF_PesagemConferenciaCarcaca;

// The library-wide reference to the check list: the newest list form, cleared when that form is
// destroyed. The weighing station and the reversal reach their context through it.
extern TF_PesagemConferenciaCarcaca* F_PesagemConferenciaCarcaca;
