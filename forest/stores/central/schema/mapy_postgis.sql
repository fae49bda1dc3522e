-- The units' maps in the central plan database on a PostgreSQL server
-- with PostGIS: beside each unit's plan rows its map, stored and read as
-- a whole by the unit list ("Ulož mapu LHC", "Načti mapu LHC"). Geometries
-- are in S-JTSK / Křovák East North (SRID 5514) with the coordinates of the
-- map as they are; each geometry column has a GIST index for the map
-- readers of other programs. Statements end with ";" at the end of a line.

CREATE EXTENSION IF NOT EXISTS postgis;

-- One row per unit that has a map: the version goes up with every store,
-- so that a program storing over a map it did not read finds out.
CREATE TABLE MAPA_LHC (
  LHC_KOD INTEGER NOT NULL, LHC_KOD_ID INTEGER NOT NULL,
  VERZE INTEGER NOT NULL, ULOZENO TIMESTAMP NOT NULL DEFAULT now(),
  PRIMARY KEY (LHC_KOD, LHC_KOD_ID));

-- The forest units with a geometry of their own (stand groups as a rule),
-- by level (LHC, LS, ODD, DIL, POR, PSK), keys and designation ("1A1 1");
-- PORADI keeps the order of the map.
CREATE TABLE MAPA_PLOCHY (
  LHC_KOD INTEGER NOT NULL, LHC_KOD_ID INTEGER NOT NULL, PORADI INTEGER NOT NULL,
  UROVEN VARCHAR(3) NOT NULL, LS INTEGER, ODD INTEGER, DIL VARCHAR(40), POR VARCHAR(40), PSK VARCHAR(40),
  OZNACENI VARCHAR(200),
  geom geometry(MultiPolygon, 5514) NOT NULL,
  PRIMARY KEY (LHC_KOD, LHC_KOD_ID, PORADI));
CREATE INDEX MAPA_PLOCHY_GEOM ON MAPA_PLOCHY USING GIST (geom);

-- The lines of the map's line layers: layer, kind (the TopoL kind, NULL for
-- a plain line) and the line's values as a JSON object.
CREATE TABLE MAPA_LINIE (
  LHC_KOD INTEGER NOT NULL, LHC_KOD_ID INTEGER NOT NULL, PORADI INTEGER NOT NULL,
  VRSTVA VARCHAR(200) NOT NULL, DRUH INTEGER, ATRIBUTY JSONB NOT NULL,
  geom geometry(MultiLineString, 5514) NOT NULL,
  PRIMARY KEY (LHC_KOD, LHC_KOD_ID, PORADI));
CREATE INDEX MAPA_LINIE_GEOM ON MAPA_LINIE USING GIST (geom);
