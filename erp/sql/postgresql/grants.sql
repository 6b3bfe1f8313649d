-- The role that holds the privileges on every stand-in object; login roles are its members.
DO $$
BEGIN
    CREATE ROLE zelta_user NOLOGIN;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL;
END
$$;

GRANT USAGE ON SCHEMA zelta, zelta_fis, zelta_mat, zelta_ven, zelta_pcp, zelta_pec, zelta_rh TO zelta_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA zelta, zelta_fis, zelta_mat, zelta_ven, zelta_pcp, zelta_pec, zelta_rh TO zelta_user;
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA zelta, zelta_fis, zelta_mat, zelta_ven, zelta_pcp, zelta_pec, zelta_rh TO zelta_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA zelta, zelta_fis, zelta_mat, zelta_ven, zelta_pcp, zelta_pec, zelta_rh TO zelta_user;
