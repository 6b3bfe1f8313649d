-- SQLite-only seed: sequences and the log-in judge's password hashes of the demo users.
-- hash = SHA-256 applied 10000 times: h1 = SHA256(salt || password), h(i+1) = SHA256(h(i) || salt).

INSERT INTO zelta.sequencia (nome, valor) VALUES
 ('zelta_pec.sq_carcaca_pesagem_conferencia', 7);

INSERT INTO zelta.usuario_senha (usuario, sal, hash) VALUES
 ('OPERADOR', '5a1e7c03d2b94f6e8a0c11f29d4b7e60', '1754b7efb65a375b67f832bd1cb958b8fa45b38988048b3262d27d19ec481bfe'),
 ('SUPERVISOR', 'c4f09b2e7d3a4c5189e6f0a2b3d4c5e6', '05d71e1cebd19c1bfb390f72ca4d234fc602ea87f4ebfa93e2be32c176cea7f9');
