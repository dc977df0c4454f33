-- A small installation data catalogue for the seeding test: two RF items, two
-- junction-box items (one of them not supported), the Kelo defaults, two modes, two keys
-- with one custom key and its actions.
CREATE TABLE "CtrDfn00.db"("_seq" REAL, DFN_ID INTEGER, DFN_NAME BLOB, TYPE_DESCR BLOB, APPLIES_TO_DEV BLOB);
INSERT INTO "CtrDfn00.db" VALUES (1, 2, 'Channels max', 'n,2000', 'RF Unit');
INSERT INTO "CtrDfn00.db" VALUES (2, 70, 'Squelch', 'n,10', 'RF Unit');
INSERT INTO "CtrDfn00.db" VALUES (3, 103, 'Brightness', 'n,9', 'Junction Box');
INSERT INTO "CtrDfn00.db" VALUES (4, 104, 'Unused', 'x', 'Junction Box');
INSERT INTO "CtrDfn00.db" VALUES (5, 108, 'Address', 'l', 'Junction Box');
CREATE TABLE "RTDfltKelo.db"("_seq" REAL, ID INTEGER, DEFAULT_VALUE BLOB, DEFAULT_SYS_REC INTEGER);
INSERT INTO "RTDfltKelo.db" VALUES (1, 2, 'no limit', 0);
INSERT INTO "RTDfltKelo.db" VALUES (2, 70, '...ABC', 4);
INSERT INTO "RTDfltKelo.db" VALUES (3, 103, '5', 2);
INSERT INTO "RTDfltKelo.db" VALUES (4, 104, '1', 0);
INSERT INTO "RTDfltKelo.db" VALUES (5, 108, '', 0);
CREATE TABLE "ModeBk00.db"("_seq" REAL, MODE_NAME BLOB, SB_VALUE BLOB, IF_CENTER BLOB, IF_WIDTH BLOB, DEV_PROFILE_ID INTEGER);
INSERT INTO "ModeBk00.db" VALUES (1, 'USB', '0', '1500', '2700', 0);
INSERT INTO "ModeBk00.db" VALUES (2, 'CW', '0', '1000', '500', 0);
INSERT INTO "ModeBk00.db" VALUES (3, 'OTHER', '1', '1000', '500', 7);
CREATE TABLE "KeyBk00.db"("_seq" REAL, KEY_NAME BLOB, UPPR_CASE_CHARS BLOB, LWR_CASE_CHARS BLOB, DIGIT_CHARS BLOB,
                          CUSTOM_KEY_NAM1 BLOB, CUSTOM_KEY_NAM2 BLOB, CUST_KEY_NAM_UNUSD BLOB, DEV_PROFILE_ID INTEGER);
INSERT INTO "KeyBk00.db" VALUES (1, 'Key 1', 'ABC', 'abc', '1', 'Scan', NULL, NULL, 0);
INSERT INTO "KeyBk00.db" VALUES (2, 'Key 2', 'DEF', 'def', '2', NULL, NULL, NULL, 0);
CREATE TABLE "CKDfn00.db"("_seq" REAL, CUST_KEY_NAME BLOB, CUST_KEY_ID BLOB, CUST_KEY_ACTIONS BLOB);
INSERT INTO "CKDfn00.db" VALUES (1, 'Scan', '7', X'FE5363616EFD030701FF');
