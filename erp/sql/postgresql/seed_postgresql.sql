-- PostgreSQL-only seed: sequences past the seeded rows.
SELECT setval('zelta_pec.sq_carcaca_pesagem_conferencia', 7);
