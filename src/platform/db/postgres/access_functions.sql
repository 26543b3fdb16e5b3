-- The Access dialect's functions, operators, money aggregates and text order
-- on PostgreSQL: what the SQLite engine registers as C functions, written in
-- SQL and PL/pgSQL so that a plain server needs nothing compiled in. Running
-- the script again replaces every function with its current text and keeps
-- the collation and the domains an earlier run made.
--
-- Values arrive typed as the account set stores them: money numeric(19,4),
-- whole numbers bigint, integer or smallint, doubles double precision, texts
-- text, dates timestamp (midnight for a date without a time), Yes/No -1 and 0
-- as integer. The value a function works on is polymorphic (anycompatible), a
-- second operand independent of it anyelement, so that a column of any of
-- these types, a typed parameter or a literal is taken as Jet takes it;
-- further texts (patterns, interval names) are text, and whole numbers
-- (positions, lengths, counts, modes) double precision, rounded half-even as
-- VB passes a Double to a Long.
--
-- VB's run-time errors keep the texts the SQLite functions raise, with the
-- standard SQLSTATE of their kind. The GBK functions catch PostgreSQL's
-- conversion error, a subtransaction, and so are PARALLEL UNSAFE, as is
-- everything that calls them.

-- ---- storage ----

-- A text column compared without regard to case, the file's COLLATE NOCASE:
-- a mark the schema reader reads. Its values keep byte order; the dialect
-- compares and orders them through acc_fold and acc_text_key.
CREATE COLLATION IF NOT EXISTS acc_nocase FROM "C";

-- A Yes/No column: -1 or 0, as Jet stores them.
DO $$
BEGIN
    CREATE DOMAIN acc_yesno AS smallint CHECK (VALUE IN (-1, 0));
EXCEPTION WHEN duplicate_object THEN
    NULL; -- an earlier install made it
END $$;

-- ---- errors ----

CREATE OR REPLACE FUNCTION acc_raise(kind text) RETURNS void
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    CASE kind
    WHEN 'type' THEN
        RAISE EXCEPTION USING MESSAGE = 'Data type mismatch in criteria expression.', ERRCODE = '22P02';
    WHEN 'call' THEN
        RAISE EXCEPTION USING MESSAGE = 'Invalid procedure call or argument', ERRCODE = '22023';
    WHEN 'null' THEN
        RAISE EXCEPTION USING MESSAGE = 'Invalid use of Null', ERRCODE = '22004';
    WHEN 'zero' THEN
        RAISE EXCEPTION USING MESSAGE = 'Division by zero', ERRCODE = '22012';
    ELSE
        RAISE EXCEPTION USING MESSAGE = 'Overflow', ERRCODE = '22003';
    END CASE;
END $$;

-- ---- numbers ----

-- A whole text that is a number as Jet reads one: blanks around, a sign,
-- digits with one ".", an exponent with E or D; Null otherwise.
CREATE OR REPLACE FUNCTION acc_parse_number(t text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    m text[] := regexp_match(t, '^[ \t\r\n]*([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+))(?:[eEdD]([+-]?[0-9]+))?[ \t\r\n]*$');
    n numeric;
BEGIN
    IF m IS NULL THEN
        RETURN NULL;
    END IF;
    IF m[2] IS NOT NULL AND abs(m[2]::numeric) > 400 THEN
        RETURN NULL; -- out of the range of a Double, or nearly zero
    END IF;
    n := (rtrim(m[1], '.') || 'e' || coalesce(m[2], '0'))::numeric;
    IF abs(n) > 1.7976931348623157e308 THEN
        RETURN NULL;
    END IF;
    RETURN n::double precision;
END $$;

-- VB IsNumeric followed by CDbl: a whole text that is a number, &H and &O
-- included; Null otherwise.
CREATE OR REPLACE FUNCTION acc_parse_vb_number(t text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    m text[] := regexp_match(btrim(t, E' \t\r\n\f\v'), '^([+-]?)&([hHoO])([0-9a-fA-F]+)$');
BEGIN
    IF m IS NULL THEN
        RETURN acc_parse_number(btrim(t, E' \t\r\n\f\v'));
    END IF;
    IF lower(m[2]) = 'o' AND m[3] ~ '[89a-fA-F]' THEN
        RETURN NULL;
    END IF;
    RETURN acc_radix_value(m[1] = '-', m[3], CASE lower(m[2]) WHEN 'h' THEN 16 ELSE 8 END);
END $$;

-- The number of &H or &O digits: 16-bit, then 32-bit signed, as VB reads them.
CREATE OR REPLACE FUNCTION acc_radix_value(negative boolean, digits text, radix int) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    magnitude numeric := 0;
    value double precision;
BEGIN
    FOR i IN 1 .. length(digits) LOOP
        magnitude := magnitude * radix + ('x0' || substr(digits, i, 1))::bit(8)::int;
    END LOOP;
    IF magnitude <= 65535 THEN
        value := CASE WHEN magnitude >= 32768 THEN magnitude - 65536 ELSE magnitude END;
    ELSIF magnitude <= 4294967295 THEN
        value := CASE WHEN magnitude >= 2147483648 THEN magnitude - 4294967296 ELSE magnitude END;
    ELSE
        value := magnitude;
    END IF;
    RETURN CASE WHEN negative THEN -value ELSE value END;
END $$;

-- Half-even rounding of an exact decimal, as VB's Round and Jet's Currency.
-- Not declared STRICT (a Null still gives Null), so that the planner inlines
-- it and works out the powers of ten of constant decimals once.
CREATE OR REPLACE FUNCTION acc_round_half_even(n numeric, decimals int) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN abs(n - trunc(n, decimals)) * 2 = ('1e' || -decimals)::numeric
                     AND mod(trunc(n, decimals) * ('1e' || decimals)::numeric, 2) = 0
                THEN trunc(n, decimals) ELSE round(n, decimals) END
$$;

-- A double's fifteen-significant-digit form, the digits the program rounds,
-- prints and stores.
CREATE OR REPLACE FUNCTION acc_digits(x double precision) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN x = 'Infinity' OR x = '-Infinity' OR x = 'NaN' THEN NULL ELSE x::numeric END
$$;

-- VB's Round of a Double: its decimal digits rounded half-even.
CREATE OR REPLACE FUNCTION acc_round_double(x double precision, decimals int) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT coalesce(acc_round_half_even(acc_digits(x), least(greatest(decimals, 0), 15))::double precision, x)
$$;

-- A whole number written with at least `width` digits, zeros before.
CREATE OR REPLACE FUNCTION acc_padded(n bigint, width int) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT lpad(n::text, greatest(width, length(n::text)), '0') $$;

-- The standard text of a number: at most fifteen significant digits, no
-- trailing zeros, "1E+16" / "1.5E-07" when the exponent is 15 or more, or -5
-- or less.
CREATE OR REPLACE FUNCTION acc_decimal_text(n numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    exponent int;
    mantissa numeric;
BEGIN
    IF n = 0 THEN
        RETURN '0';
    END IF;
    exponent := floor(log(abs(n)));
    IF abs(n) < ('1e' || exponent)::numeric THEN -- log rounded up to the next power
        exponent := exponent - 1;
    END IF;
    IF exponent < 15 AND exponent > -5 THEN
        RETURN trim_scale(n)::text;
    END IF;
    mantissa := trim_scale(n * ('1e' || -exponent)::numeric);
    RETURN mantissa::text || CASE WHEN exponent < 0 THEN 'E-' ELSE 'E+' END || acc_padded(abs(exponent), 2);
END $$;

CREATE OR REPLACE FUNCTION acc_number_text(x double precision) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN x = 'NaN' THEN '-1.#IND'
                WHEN x = 'Infinity' THEN '1.#INF'
                WHEN x = '-Infinity' THEN '-1.#INF'
                ELSE acc_decimal_text(x::numeric) END
$$;

-- ---- dates ----

-- The stored form of a date: "yyyy-MM-dd", with " HH:mm:ss" when the time is
-- not midnight.
CREATE OR REPLACE FUNCTION acc_date_text(d timestamp) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT to_char(d, 'YYYY-MM-DD') || CASE WHEN date_trunc('second', d) = date_trunc('day', d) THEN ''
                                            ELSE to_char(d, ' HH24:MI:SS') END
$$;

-- A date as an operator or a statement writes it: "2024-5-1", "2024/5/1",
-- "2024.5.1", "20240501", each optionally followed by "H:mm" or "H:mm:ss";
-- Null for anything else or a day that does not exist.
CREATE OR REPLACE FUNCTION acc_parse_date(t text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    m text[] := regexp_match(t, '^\s*(?:([0-9]{4})([-/.])([0-9]{1,2})\2([0-9]{1,2})|([0-9]{4})([0-9]{2})([0-9]{2}))(?:\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?\s*$');
    y int;
    mo int;
    d int;
BEGIN
    IF m IS NULL THEN
        RETURN NULL;
    END IF;
    y := coalesce(m[1], m[5])::int;
    mo := coalesce(m[3], m[6])::int;
    d := coalesce(m[4], m[7])::int;
    IF y < 1 OR mo NOT BETWEEN 1 AND 12 OR d < 1
       OR d > extract(day FROM make_date(y, mo, 1) + interval '1 month' - interval '1 day') THEN
        RETURN NULL;
    END IF;
    IF m[8] IS NOT NULL AND (m[8]::int > 23 OR m[9]::int > 59 OR coalesce(m[10], '0')::int > 59) THEN
        RETURN NULL;
    END IF;
    RETURN make_timestamp(y, mo, d, coalesce(m[8], '0')::int, coalesce(m[9], '0')::int, coalesce(m[10], '0')::int);
END $$;

-- OLE serial dates: days since 1899-12-30, the time of day as the fraction;
-- before that day the fraction still counts forward.
CREATE OR REPLACE FUNCTION acc_date_of_serial(serial double precision) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    days double precision := trunc(serial);
    seconds double precision := abs(serial - trunc(serial)) * 86400;
BEGIN
    -- Beyond these no timestamp of PostgreSQL (4713 BC on) holds the date.
    IF serial > 3000000 OR serial < -2400000 THEN
        PERFORM acc_raise('overflow');
    END IF;
    seconds := CASE WHEN seconds - floor(seconds) >= 0.5 THEN ceil(seconds) ELSE floor(seconds) END;
    RETURN timestamp '1899-12-30' + make_interval(days => days::int) + make_interval(secs => seconds);
END $$;

CREATE OR REPLACE FUNCTION acc_serial_of_date(d timestamp) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN days >= 0 THEN days + fraction ELSE days - fraction END
    FROM (SELECT (d::date - date '1899-12-30')::double precision AS days,
                 extract(epoch FROM d - date_trunc('day', d))::double precision / 86400 AS fraction) parts
$$;

-- ---- values as VB converts them ----

-- What a value is to VB: 'whole' (smallint, integer, bigint), 'money'
-- (numeric), 'double' (double precision, real), 'date' (timestamp, date),
-- 'truth' (boolean), or 'text' (any other type). Each function dispatches on
-- it; PL/pgSQL plans a branch's casts only when a value of its kind comes.
CREATE OR REPLACE FUNCTION acc_kind(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE pg_typeof(v)
        WHEN 'smallint'::regtype THEN 'whole'
        WHEN 'integer'::regtype THEN 'whole'
        WHEN 'bigint'::regtype THEN 'whole'
        WHEN 'numeric'::regtype THEN 'money'
        WHEN 'double precision'::regtype THEN 'double'
        WHEN 'real'::regtype THEN 'double'
        WHEN 'timestamp without time zone'::regtype THEN 'date'
        WHEN 'date'::regtype THEN 'date'
        WHEN 'boolean'::regtype THEN 'truth'
        ELSE 'text' END
$$;

CREATE OR REPLACE FUNCTION acc_is_whole(v anycompatible) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_kind(v) = 'whole' $$;

-- Texts and dates are texts to VB's tests (a date is stored as its text).
CREATE OR REPLACE FUNCTION acc_is_text(v anycompatible) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v IS NOT NULL AND acc_kind(v) IN ('text', 'date') $$;

-- The value itself; Null is "Invalid use of Null", as VB's C… functions and
-- the arguments that must be given have it.
CREATE OR REPLACE FUNCTION acc_refuse_null(v anycompatible) RETURNS anycompatible
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF v IS NULL THEN
        PERFORM acc_raise('null');
    END IF;
    RETURN v;
END $$;

-- The text of a value (numbers in VB's form, dates in their stored form).
CREATE OR REPLACE FUNCTION acc_text_of(v anycompatible) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    CASE acc_kind(v)
    WHEN 'money', 'double' THEN RETURN acc_number_text(v::double precision);
    WHEN 'date' THEN RETURN acc_date_text(v::timestamp);
    WHEN 'truth' THEN RETURN CASE WHEN v::boolean THEN '-1' ELSE '0' END;
    ELSE RETURN v::text;
    END CASE;
END $$;

CREATE OR REPLACE FUNCTION acc_text_arg(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_text_of(acc_refuse_null(v)) $$;

-- A number: a text must read as one, a date is none ("Type mismatch").
CREATE OR REPLACE FUNCTION acc_number_of(v anycompatible) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    n double precision;
BEGIN
    CASE acc_kind(acc_refuse_null(v))
    WHEN 'whole', 'money', 'double' THEN
        RETURN v::double precision;
    WHEN 'truth' THEN
        RETURN CASE WHEN v::boolean THEN -1 ELSE 0 END;
    WHEN 'text' THEN
        n := acc_parse_number(v::text);
        IF n IS NOT NULL THEN
            RETURN n;
        END IF;
    ELSE
    END CASE;
    PERFORM acc_raise('type');
END $$;

-- A whole number within low … high, a Double rounded half-even ("Overflow"
-- outside).
CREATE OR REPLACE FUNCTION acc_whole_number(x double precision, low double precision, high double precision)
RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    rounded double precision := acc_round_double(x, 0);
BEGIN
    IF NOT (rounded >= low AND rounded <= high) THEN
        PERFORM acc_raise('overflow');
    END IF;
    RETURN rounded::bigint;
END $$;

-- A whole-number argument as VB passes it (positions, lengths, modes).
CREATE OR REPLACE FUNCTION acc_whole_of(v anycompatible) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF acc_is_whole(v) THEN
        RETURN v::bigint;
    END IF;
    RETURN acc_whole_number(acc_number_of(v), -9.2e18, 9.2e18);
END $$;

-- A date argument: a date, a date text or an OLE serial number within the
-- years 100 … 9999 ("Overflow" outside).
CREATE OR REPLACE FUNCTION acc_date_arg(v anycompatible) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    d timestamp;
BEGIN
    CASE acc_kind(acc_refuse_null(v))
    WHEN 'date' THEN
        RETURN v::timestamp;
    WHEN 'whole', 'money', 'double' THEN
        d := acc_date_of_serial(v::double precision);
        IF extract(year FROM d) NOT BETWEEN 100 AND 9999 THEN
            PERFORM acc_raise('overflow');
        END IF;
        RETURN d;
    WHEN 'text' THEN
        d := acc_parse_date(v::text);
        IF d IS NOT NULL THEN
            RETURN d;
        END IF;
    ELSE
    END CASE;
    PERFORM acc_raise('type');
END $$;

-- A value converted to a date for a Date column or a comparison with a date;
-- Null stays Null.
CREATE OR REPLACE FUNCTION acc_to_date(v anycompatible) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT acc_date_arg(v) $$;

-- Years outside 100 … 9999 are no dates for VB.
CREATE OR REPLACE FUNCTION acc_checked_date(d timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF d IS NULL OR extract(year FROM d) < 100 OR extract(year FROM d) > 9999 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN d;
END $$;

-- ---- GBK, the code page of texts and their order ----

-- VB Asc: the signed 16-bit GBK code of the first character, 63 ("?") for a
-- character outside GBK.
CREATE OR REPLACE FUNCTION acc_gbk_code(c text) RETURNS int
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL UNSAFE AS $$
DECLARE
    bytes bytea;
BEGIN
    IF c = '' THEN
        RETURN 0;
    END IF;
    BEGIN
        bytes := convert_to(left(c, 1), 'GBK');
    EXCEPTION WHEN untranslatable_character THEN
        RETURN 63;
    END;
    IF length(bytes) = 2 THEN
        RETURN get_byte(bytes, 0) * 256 + get_byte(bytes, 1) - 65536;
    END IF;
    RETURN get_byte(bytes, 0);
END $$;

-- VB Chr: 0 … 255 one byte, -32768 … -1 and 32768 … 65535 a double-byte GBK
-- code; Null when the code names no character.
CREATE OR REPLACE FUNCTION acc_gbk_char(code bigint) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL UNSAFE AS $$
DECLARE
    unsigned bigint := code & 65535;
BEGIN
    IF code < -32768 OR code > 65535 OR code = 0 THEN
        RETURN NULL;
    END IF;
    IF code = 128 THEN
        RETURN '€'; -- code page 936's one single byte beyond ASCII, which PostgreSQL encodes but does not decode
    ELSIF code BETWEEN 0 AND 255 THEN
        RETURN convert_from(set_byte('\x00'::bytea, 0, code::int), 'GBK');
    END IF;
    IF unsigned >> 8 NOT BETWEEN 129 AND 254 THEN
        RETURN NULL;
    END IF;
    RETURN convert_from(set_byte(set_byte('\x0000'::bytea, 0, (unsigned >> 8)::int), 1, (unsigned & 255)::int), 'GBK');
EXCEPTION WHEN character_not_in_repertoire OR untranslatable_character THEN
    RETURN NULL;
END $$;

-- The sort key of Jet's text order: ASCII letters without regard to case,
-- every other character by its GBK code, so that keys compare bytewise as
-- the texts compare. A character outside GBK sorts as "?" does; two such
-- characters, and "?", then by their code points: "?" and each of them take
-- 0x3F and three bytes of the code point, which no other character's bytes
-- begin with.
CREATE OR REPLACE FUNCTION acc_text_key(t text) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL UNSAFE AS $$
DECLARE
    folded text := translate(t, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz');
    key bytea := '';
    c text;
BEGIN
    IF strpos(folded, '?') = 0 THEN
        BEGIN
            RETURN convert_to(folded, 'GBK');
        EXCEPTION WHEN untranslatable_character THEN
            NULL; -- a character outside GBK: character by character below
        END;
    END IF;
    FOREACH c IN ARRAY regexp_split_to_array(folded, '') LOOP
        IF c = '?' THEN
            key := key || '\x3f00003f'::bytea;
        ELSE
            BEGIN
                key := key || convert_to(c, 'GBK');
            EXCEPTION WHEN untranslatable_character THEN
                key := key || '\x3f'::bytea || substr(int4send(ascii(c)), 2);
            END;
        END IF;
    END LOOP;
    RETURN key;
END $$;

-- Text equality as Jet's (and SQLite's NOCASE): ASCII letters without regard
-- to case, every other character as it is. Indexable: CREATE INDEX … ON t
-- (acc_fold(name)).
CREATE OR REPLACE FUNCTION acc_fold(t text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT translate(t, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')
$$;

-- ---- text functions ----

CREATE OR REPLACE FUNCTION acc_str(v anycompatible) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    t text;
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    t := acc_number_text(acc_number_of(v));
    RETURN CASE WHEN left(t, 1) = '-' THEN t ELSE ' ' || t END;
END $$;

CREATE OR REPLACE FUNCTION acc_trim(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT btrim(acc_text_of(v), ' ') $$;
CREATE OR REPLACE FUNCTION acc_ltrim(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ltrim(acc_text_of(v), ' ') $$;
CREATE OR REPLACE FUNCTION acc_rtrim(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT rtrim(acc_text_of(v), ' ') $$;
CREATE OR REPLACE FUNCTION acc_len(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT length(acc_text_of(v))::bigint $$;

CREATE OR REPLACE FUNCTION acc_mid(v anycompatible, start double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    first bigint := acc_whole_of(start);
BEGIN
    IF first < 1 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN substr(acc_text_of(v), least(first, 2147483647)::int);
END $$;

CREATE OR REPLACE FUNCTION acc_mid(v anycompatible, start double precision, count double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    first bigint := acc_whole_of(start);
    n bigint := acc_whole_of(count);
BEGIN
    IF first < 1 OR n < 0 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN substr(acc_text_of(v), least(first, 2147483647)::int, least(n, 2147483647)::int);
END $$;

CREATE OR REPLACE FUNCTION acc_left(v anycompatible, count double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    n bigint := acc_whole_of(count);
BEGIN
    IF n < 0 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN left(acc_text_of(v), least(n, 2147483647)::int);
END $$;

CREATE OR REPLACE FUNCTION acc_right(v anycompatible, count double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    n bigint := acc_whole_of(count);
BEGIN
    IF n < 0 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN right(acc_text_of(v), least(n, 2147483647)::int);
END $$;

CREATE OR REPLACE FUNCTION acc_asc(v anycompatible) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL UNSAFE AS $$
DECLARE
    t text := acc_text_arg(v);
BEGIN
    IF t = '' THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN acc_gbk_code(t);
END $$;

CREATE OR REPLACE FUNCTION acc_chr(code double precision) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL UNSAFE AS $$
DECLARE
    n bigint := acc_whole_of(code);
    c text;
BEGIN
    IF n BETWEEN -32768 AND 65535 THEN
        c := acc_gbk_char(n);
    END IF;
    IF c IS NULL THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN c;
END $$;

CREATE OR REPLACE FUNCTION acc_cstr(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_text_arg(v) $$;

-- The compare mode of InStr, InStrRev, StrComp and Replace: 0 binary, 1 (and
-- 2) text; true for text.
CREATE OR REPLACE FUNCTION acc_text_mode(mode double precision) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    n bigint := acc_whole_of(mode);
BEGIN
    IF n NOT IN (0, 1, 2) THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN n <> 0;
END $$;

-- Letters compared without regard to case, as VB's text compare.
CREATE OR REPLACE FUNCTION acc_case_fold(t text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT lower(t COLLATE "und-x-icu") $$;

-- The position of find in t from start on (1-based), 0 when absent.
CREATE OR REPLACE FUNCTION acc_position(t text, find text, start bigint, by_text boolean) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN found = 0 THEN 0 ELSE found + start - 1 END
    FROM (SELECT CASE WHEN by_text THEN strpos(acc_case_fold(substr(t, start::int)), acc_case_fold(find))
                      ELSE strpos(substr(t, start::int), find) END AS found) f
$$;

CREATE OR REPLACE FUNCTION acc_instr_of(start bigint, s1 text, s2 text, by_text boolean) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF start < 1 THEN
        PERFORM acc_raise('call');
    END IF;
    IF s1 IS NULL OR s2 IS NULL THEN
        RETURN NULL;
    ELSIF start > length(s1) THEN
        RETURN 0;
    ELSIF s2 = '' THEN
        RETURN start;
    END IF;
    RETURN acc_position(s1, s2, start, by_text);
END $$;

CREATE OR REPLACE FUNCTION acc_instr(s1 anycompatible, s2 anyelement) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_instr_of(1, acc_text_of(s1), acc_text_of(s2), true) $$;
CREATE OR REPLACE FUNCTION acc_instr(start double precision, s1 anycompatible, s2 anyelement) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT acc_instr_of(acc_whole_of(start), acc_text_of(s1), acc_text_of(s2), true)
$$;
CREATE OR REPLACE FUNCTION acc_instr(start double precision, s1 anycompatible, s2 anyelement, mode double precision)
RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT acc_instr_of(acc_whole_of(start), acc_text_of(s1), acc_text_of(s2), acc_text_mode(mode))
$$;

-- InStrRev(s1, s2[, start[, compare]]): the last match that ends within the
-- first `start` characters (-1: the whole text).
CREATE OR REPLACE FUNCTION acc_instrrev_of(s1 text, s2 text, start bigint, by_text boolean) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    lim bigint;
    head text;
    found int;
BEGIN
    IF start = 0 OR start < -1 THEN
        PERFORM acc_raise('call');
    END IF;
    IF s1 IS NULL OR s2 IS NULL THEN
        RETURN NULL;
    END IF;
    lim := CASE WHEN start = -1 THEN length(s1) ELSE start END;
    IF lim > length(s1) THEN
        RETURN 0;
    ELSIF s2 = '' THEN
        RETURN lim;
    ELSIF length(s2) > lim THEN
        RETURN 0;
    END IF;
    head := left(s1, lim::int);
    IF by_text THEN
        head := acc_case_fold(head);
        s2 := acc_case_fold(s2);
    END IF;
    -- The last match is the first one in the reversed texts.
    found := strpos(reverse(head), reverse(s2));
    RETURN CASE WHEN found = 0 THEN 0 ELSE length(head) - found - length(s2) + 2 END;
END $$;

CREATE OR REPLACE FUNCTION acc_instrrev(s1 anycompatible, s2 anyelement) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_instrrev_of(acc_text_of(s1), acc_text_of(s2), -1, true) $$;
CREATE OR REPLACE FUNCTION acc_instrrev(s1 anycompatible, s2 anyelement, start double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT acc_instrrev_of(acc_text_of(s1), acc_text_of(s2), acc_whole_of(start), true)
$$;
CREATE OR REPLACE FUNCTION acc_instrrev(s1 anycompatible, s2 anyelement, start double precision,
                                        mode double precision) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT acc_instrrev_of(acc_text_of(s1), acc_text_of(s2), acc_whole_of(start), acc_text_mode(mode))
$$;

CREATE OR REPLACE FUNCTION acc_ucase(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT upper(acc_text_of(v) COLLATE "und-x-icu") $$;
CREATE OR REPLACE FUNCTION acc_lcase(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT lower(acc_text_of(v) COLLATE "und-x-icu") $$;

-- The length of a text an expression builds (Space, String, Replace, "&"):
-- a memo's 65,535 characters; longer is refused.
CREATE OR REPLACE FUNCTION acc_built_length(n bigint) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF n < 0 OR n > 65535 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN n;
END $$;

CREATE OR REPLACE FUNCTION acc_space(count double precision) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT repeat(' ', acc_built_length(acc_whole_of(count))::int) $$;

-- String(n, c): c is a text (its first character) or a character code.
CREATE OR REPLACE FUNCTION acc_string(count double precision, c anycompatible) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL UNSAFE AS $$
DECLARE
    n bigint;
    one text;
BEGIN
    IF count IS NULL OR c IS NULL THEN
        RETURN NULL;
    END IF;
    n := acc_built_length(acc_whole_of(count));
    IF acc_is_text(c) THEN
        one := left(acc_text_of(c), 1);
    ELSE -- the code's remainder keeps its sign, as VB's Mod
        one := acc_gbk_char(mod(acc_whole_of(c), 256));
    END IF;
    IF one IS NULL OR one = '' THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN repeat(one, n::int);
END $$;

CREATE OR REPLACE FUNCTION acc_strcomp_of(x text, y text, by_text boolean) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL UNSAFE AS $$
    SELECT CASE WHEN a < b THEN -1 WHEN a > b THEN 1 ELSE 0 END::bigint
    FROM (SELECT CASE WHEN by_text THEN acc_text_key(x) ELSE convert_to(x, 'UTF8') END AS a,
                 CASE WHEN by_text THEN acc_text_key(y) ELSE convert_to(y, 'UTF8') END AS b) keys
$$;

CREATE OR REPLACE FUNCTION acc_strcomp(x anycompatible, y anyelement) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL UNSAFE AS $$ SELECT acc_strcomp_of(acc_text_of(x), acc_text_of(y), true) $$;
CREATE OR REPLACE FUNCTION acc_strcomp(x anycompatible, y anyelement, mode double precision) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL UNSAFE AS $$
DECLARE
    by_text boolean := acc_text_mode(mode);
BEGIN
    RETURN acc_strcomp_of(acc_text_of(x), acc_text_of(y), by_text);
END $$;

-- Replace(s, find, with[, start[, count[, compare]]]): the result begins at
-- `start`, as VB's does.
CREATE OR REPLACE FUNCTION acc_replace_of(s text, find text, replacement text, start bigint, count bigint,
                                          by_text boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    tail text;
    folded text;
    folded_find text;
    out text := '';
    from_at int := 1;
    at int;
    done bigint := 0;
BEGIN
    IF start < 1 OR count < -1 THEN
        PERFORM acc_raise('call');
    END IF;
    IF start > length(s) THEN
        RETURN '';
    END IF;
    tail := substr(s, start::int);
    IF find = '' OR count = 0 THEN
        RETURN tail;
    END IF;
    folded := CASE WHEN by_text THEN acc_case_fold(tail) ELSE tail END;
    folded_find := CASE WHEN by_text THEN acc_case_fold(find) ELSE find END;
    WHILE count = -1 OR done < count LOOP
        at := strpos(substr(folded, from_at), folded_find);
        EXIT WHEN at = 0;
        at := at + from_at - 1;
        out := out || substr(tail, from_at, at - from_at) || replacement;
        IF length(out) > 65535 THEN
            PERFORM acc_raise('call');
        END IF;
        from_at := at + length(find);
        done := done + 1;
    END LOOP;
    RETURN out || substr(tail, from_at);
END $$;

CREATE OR REPLACE FUNCTION acc_replace(s anycompatible, find anyelement, replacement text,
                                       start double precision DEFAULT 1, count double precision DEFAULT -1,
                                       mode double precision DEFAULT 0) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT acc_replace_of(acc_text_arg(s), acc_text_arg(find), acc_text_arg(replacement), acc_whole_of(start),
                          acc_whole_of(count), acc_text_mode(mode))
$$;

-- ---- Format ----

-- The pattern a named format ("Fixed", "Short Date", …) stands for, compared
-- without regard to case; the pattern itself when it names none. The
-- program's fixed forms stand in for the desktop's regional settings.
CREATE OR REPLACE FUNCTION acc_resolved_pattern(pattern text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE lower(pattern)
        WHEN 'currency' THEN '￥#,##0.00;-￥#,##0.00'
        WHEN 'fixed' THEN '0.00'
        WHEN 'standard' THEN '#,##0.00'
        WHEN 'percent' THEN '0.00%'
        WHEN 'yes/no' THEN '"Yes";"Yes";"No"'
        WHEN 'true/false' THEN '"True";"True";"False"'
        WHEN 'on/off' THEN '"On";"On";"Off"'
        WHEN 'short date' THEN 'yyyy-mm-dd'
        WHEN 'long date' THEN 'yyyy年m月d日'
        WHEN 'short time' THEN 'hh:nn'
        WHEN 'long time' THEN 'hh:nn:ss'
        ELSE pattern END
$$;

-- The sections of a pattern; a ";" inside quotes or after "\" does not split.
CREATE OR REPLACE FUNCTION acc_pattern_sections(pattern text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    sections text[] := '{}';
    start int := 1;
    quoted boolean := false;
    i int := 1;
    c text;
BEGIN
    WHILE i <= length(pattern) LOOP
        c := substr(pattern, i, 1);
        IF c = '"' THEN
            quoted := NOT quoted;
        ELSIF c = '\' AND NOT quoted THEN
            i := i + 1;
        ELSIF c = ';' AND NOT quoted THEN
            sections := sections || substr(pattern, start, i - start);
            start := i + 1;
        END IF;
        i := i + 1;
    END LOOP;
    RETURN sections || substr(pattern, start);
END $$;

-- The characters of a pattern section; a quoted one ("…") or an escaped one
-- (\x) is a literal, copied as it stands.
CREATE OR REPLACE FUNCTION acc_pattern_chars(section text, OUT chars text[], OUT literal boolean[])
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    i int := 1;
    c text;
BEGIN
    chars := '{}';
    literal := '{}';
    WHILE i <= length(section) LOOP
        c := substr(section, i, 1);
        IF c = '"' THEN
            i := i + 1;
            WHILE i <= length(section) AND substr(section, i, 1) <> '"' LOOP
                chars := chars || substr(section, i, 1);
                literal := literal || true;
                i := i + 1;
            END LOOP;
        ELSIF c = '\' THEN
            i := i + 1;
            IF i <= length(section) THEN
                chars := chars || substr(section, i, 1);
                literal := literal || true;
            END IF;
        ELSE
            chars := chars || c;
            literal := literal || false;
        END IF;
        i := i + 1;
    END LOOP;
END $$;

-- Whole-part digits written one by one, with "," before every third digit
-- still to come when the pattern groups; `written` counts the digits before.
CREATE OR REPLACE FUNCTION acc_grouped_digits(digits text, written int, total int, groups boolean) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    out text := '';
    remaining int;
BEGIN
    FOR k IN 1 .. length(digits) LOOP
        out := out || substr(digits, k, 1);
        remaining := total - written - k;
        IF groups AND remaining > 0 AND remaining % 3 = 0 THEN
            out := out || ',';
        END IF;
    END LOOP;
    RETURN out;
END $$;

-- One section of a number pattern applied to a value without its sign:
-- "0" a digit, "#" an optional digit, "." the point, "," groups, "%" times
-- 100, anything else copied. Rounding is half away from zero, as Format's.
CREATE OR REPLACE FUNCTION acc_format_section(section text, magnitude numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    parsed record := acc_pattern_chars(section);
    kinds text[] := '{}'; -- L literal, I whole-part digit, P point, F fraction digit
    marks text[] := '{}';
    fraction_marks text[] := '{}';
    integer_digits int := 0;
    fraction_digits int := 0;
    first_zero int := -1;
    percents int := 0;
    groups boolean := false;
    has_point boolean := false;
    c text;
    value numeric;
    whole text;
    fraction text;
    keep int;
    per text[] := '{}';
    piece text;
    unplaced text;
    total int := 0;
    written int := 0;
    placeholder int := 0;
    fraction_index int := 0;
    unplaced_written boolean;
    out text := '';
BEGIN
    FOR i IN 1 .. coalesce(array_length(parsed.chars, 1), 0) LOOP
        c := parsed.chars[i];
        IF parsed.literal[i] THEN
            kinds := kinds || 'L'::text;
            marks := marks || c;
        ELSIF c IN ('0', '#') THEN
            IF has_point THEN
                kinds := kinds || 'F'::text;
                fraction_marks := fraction_marks || c;
                fraction_digits := fraction_digits + 1;
            ELSE
                IF c = '0' AND first_zero < 0 THEN
                    first_zero := integer_digits;
                END IF;
                kinds := kinds || 'I'::text;
                integer_digits := integer_digits + 1;
            END IF;
            marks := marks || c;
        ELSIF c = '.' AND NOT has_point THEN
            has_point := true;
            kinds := kinds || 'P'::text;
            marks := marks || c;
        ELSIF c = ',' THEN
            groups := groups OR NOT has_point;
        ELSE
            IF c = '%' THEN
                percents := percents + 1;
            END IF;
            kinds := kinds || 'L'::text;
            marks := marks || c;
        END IF;
    END LOOP;

    value := round(magnitude * ('1e' || 2 * percents)::numeric, fraction_digits);
    whole := CASE WHEN value >= 1 THEN trunc(value)::text ELSE '' END;
    fraction := rpad(split_part(trim_scale(value - trunc(value))::text, '.', 2), fraction_digits, '0');
    -- Trailing zeros under "#" placeholders are not shown.
    keep := fraction_digits;
    WHILE keep > 0 AND fraction_marks[keep] = '#' AND substr(fraction, keep, 1) = '0' LOOP
        keep := keep - 1;
    END LOOP;
    fraction := left(fraction, keep);

    -- Digits right-aligned on the whole-part placeholders; surplus digits go
    -- to the first one, missing ones show as "0" from the first "0" on.
    FOR j IN 0 .. integer_digits - 1 LOOP
        piece := '';
        IF j = 0 AND length(whole) > integer_digits THEN
            piece := left(whole, length(whole) - integer_digits);
        END IF;
        IF integer_digits - 1 - j < length(whole) THEN
            piece := piece || substr(whole, length(whole) - (integer_digits - 1 - j), 1);
        ELSIF first_zero >= 0 AND j >= first_zero THEN
            piece := piece || '0';
        END IF;
        per := per || piece;
        total := total + length(piece);
    END LOOP;
    -- ".00" still shows the whole part; a section of literals only shows no digits.
    unplaced := CASE WHEN integer_digits = 0 AND has_point THEN whole ELSE '' END;
    total := total + length(unplaced);
    unplaced_written := unplaced = '';

    FOR i IN 1 .. coalesce(array_length(kinds, 1), 0) LOOP
        CASE kinds[i]
        WHEN 'L' THEN
            out := out || marks[i];
        WHEN 'I' THEN
            placeholder := placeholder + 1;
            out := out || acc_grouped_digits(per[placeholder], written, total, groups);
            written := written + length(per[placeholder]);
        WHEN 'P' THEN
            IF NOT unplaced_written THEN
                out := out || acc_grouped_digits(unplaced, written, total, groups);
                written := written + length(unplaced);
                unplaced_written := true;
            END IF;
            -- A point with no digit after it is left out ("0." formats 12 as "12").
            IF fraction <> '' THEN
                out := out || '.';
            END IF;
        ELSE
            fraction_index := fraction_index + 1;
            out := out || substr(fraction, fraction_index, 1);
        END CASE;
    END LOOP;
    IF NOT unplaced_written THEN
        out := out || acc_grouped_digits(unplaced, written, total, groups);
    END IF;
    RETURN out;
END $$;

-- Whether the section shows the value as zero (then no "-" goes before it).
CREATE OR REPLACE FUNCTION acc_section_rounds_to_zero(section text, magnitude numeric) RETURNS boolean
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT round(magnitude * ('1e' || 2 * percents)::numeric, decimals) = 0
    FROM (SELECT count(*) FILTER (WHERE NOT p.literal AND p.c = '%') AS percents,
                 coalesce(count(*) FILTER (WHERE NOT p.literal AND p.c IN ('0', '#') AND p.after_point), 0)::int
                     AS decimals
          FROM (SELECT c, literal, coalesce(bool_or(NOT literal AND c = '.') OVER (ORDER BY n
                        ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), false) AS after_point
                FROM unnest((acc_pattern_chars(section)).chars, (acc_pattern_chars(section)).literal)
                     WITH ORDINALITY AS u(c, literal, n)) p) counts
$$;

-- The number half of Format: up to three sections, positive;negative;zero,
-- an empty one falling back to the first.
CREATE OR REPLACE FUNCTION acc_format_number(value numeric, pattern text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    sections text[];
    shown text;
BEGIN
    IF pattern = '' OR lower(pattern) = 'general number' THEN
        RETURN acc_decimal_text(value);
    ELSIF pattern ~ '^0(\.0+)?$' THEN
        -- The amount patterns of the settings, which every money column shows.
        RETURN round(value, greatest(length(pattern) - 2, 0))::text;
    END IF;
    sections := acc_pattern_sections(acc_resolved_pattern(pattern));
    IF value < 0 AND array_length(sections, 1) >= 2 AND sections[2] <> '' THEN
        RETURN acc_format_section(sections[2], abs(value));
    ELSIF value = 0 AND array_length(sections, 1) >= 3 AND sections[3] <> '' THEN
        RETURN acc_format_section(sections[3], 0);
    END IF;
    shown := acc_format_section(sections[1], abs(value));
    IF value < 0 AND NOT acc_section_rounds_to_zero(sections[1], abs(value)) THEN
        shown := '-' || shown;
    END IF;
    RETURN shown;
END $$;

-- The day's number in the week that starts on first_day (VB's numbering:
-- Sunday 1 … Saturday 7).
CREATE OR REPLACE FUNCTION acc_weekday_number(d timestamp, first_day int) RETURNS int
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT ((extract(isodow FROM d)::int % 7 + 1) - first_day + 7) % 7 + 1
$$;

-- The date half of Format: yyyy, yy, y (day of the year), q, m / mm (month,
-- or minutes after an hour), mmm / mmmm (month name), d / dd, ddd / dddd
-- (weekday name), ddddd / dddddd (short / long date), w, ww (week of the
-- year, week 1 holding 1 January), h / hh, n / nn, s / ss; anything else is
-- copied. Names as a Chinese system writes them.
CREATE OR REPLACE FUNCTION acc_format_date(d timestamp, pattern text, first_day_of_week int) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    -- 0 asks for the system's first day, Monday on a Chinese system.
    first_day int := CASE WHEN first_day_of_week BETWEEN 1 AND 7 THEN first_day_of_week ELSE 2 END;
    parsed record;
    n int;
    i int := 1;
    letter text;
    run int;
    used int;
    part int;
    hour_token boolean;
    after_hour boolean := false;
    out text := '';
    day_names text[] := '{一,二,三,四,五,六,日}';
    month_names text[] := '{一月,二月,三月,四月,五月,六月,七月,八月,九月,十月,十一月,十二月}';
BEGIN
    IF pattern = '' OR lower(pattern) = 'general date' THEN
        RETURN acc_date_text(d);
    END IF;
    parsed := acc_pattern_chars(acc_resolved_pattern(pattern));
    n := coalesce(array_length(parsed.chars, 1), 0);
    WHILE i <= n LOOP
        letter := CASE WHEN parsed.literal[i] THEN NULL ELSE lower(parsed.chars[i]) END;
        IF letter IS NULL OR letter NOT IN ('y', 'q', 'w', 'd', 'm', 'h', 'n', 's') THEN
            out := out || parsed.chars[i];
            i := i + 1;
            CONTINUE; -- literals leave the hour context as it was
        END IF;
        run := 1;
        WHILE i + run <= n AND NOT parsed.literal[i + run] AND lower(parsed.chars[i + run]) = letter LOOP
            run := run + 1;
        END LOOP;
        used := 1;
        hour_token := false;
        IF letter = 'y' THEN
            IF run >= 4 THEN
                out := out || to_char(d, 'YYYY');
                used := 4;
            ELSIF run >= 2 THEN
                out := out || acc_padded(extract(year FROM d)::int % 100, 2);
                used := 2;
            ELSE
                out := out || extract(doy FROM d)::int;
            END IF;
        ELSIF letter = 'q' THEN
            out := out || extract(quarter FROM d)::int;
        ELSIF letter = 'w' THEN
            used := least(run, 2);
            out := out || CASE WHEN used = 2
                THEN (extract(doy FROM d)::int - 1 + acc_weekday_number(date_trunc('year', d), first_day) - 1) / 7 + 1
                ELSE acc_weekday_number(d, first_day) END;
        ELSIF letter = 'd' AND run >= 5 THEN
            used := least(run, 6);
            out := out || acc_format_date(d, CASE WHEN used = 6 THEN 'Long Date' ELSE 'Short Date' END, 1);
        ELSIF letter = 'd' AND run >= 3 THEN
            used := run;
            out := out || CASE WHEN run = 3 THEN '周' ELSE '星期' END || day_names[extract(isodow FROM d)::int];
        ELSIF letter = 'd' THEN
            used := least(run, 2);
            out := out || acc_padded(extract(day FROM d)::int, used);
        ELSIF letter = 'm' AND run >= 3 THEN
            used := least(run, 4);
            out := out || CASE WHEN used = 3 THEN extract(month FROM d)::int || '月'
                               ELSE month_names[extract(month FROM d)::int] END;
        ELSE
            used := least(run, 2);
            part := CASE letter
                WHEN 'm' THEN CASE WHEN after_hour THEN extract(minute FROM d) ELSE extract(month FROM d) END
                WHEN 'h' THEN extract(hour FROM d)
                WHEN 'n' THEN extract(minute FROM d)
                ELSE floor(extract(second FROM d)) END;
            out := out || acc_padded(part, used);
            hour_token := letter = 'h';
        END IF;
        after_hour := hour_token;
        i := i + used;
    END LOOP;
    RETURN out;
END $$;

-- Format of one value: a date takes the date patterns, a number the number
-- patterns; a text that reads as a number is formatted as that number, one
-- that reads as a date as that date, any other is returned unchanged. An
-- empty pattern gives the value's standard text.
CREATE OR REPLACE FUNCTION acc_format_value(v anycompatible, pattern text, first_day int) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    s text;
    n double precision;
    d timestamp;
BEGIN
    IF pattern = '' THEN
        RETURN acc_text_of(v);
    END IF;
    CASE acc_kind(v)
    WHEN 'whole', 'money' THEN RETURN acc_format_number(v::numeric, pattern);
    WHEN 'double' THEN RETURN acc_format_number(coalesce(acc_digits(v::double precision), 0), pattern);
    WHEN 'truth' THEN RETURN acc_format_number(CASE WHEN v::boolean THEN -1 ELSE 0 END, pattern);
    WHEN 'date' THEN RETURN acc_format_date(v::timestamp, pattern, first_day);
    ELSE
    END CASE;
    s := v::text;
    n := acc_parse_vb_number(s);
    IF n IS NOT NULL THEN
        RETURN acc_format_number(coalesce(acc_digits(n), 0), pattern);
    END IF;
    d := acc_parse_date(s);
    IF d IS NOT NULL THEN
        RETURN acc_format_date(d, pattern, first_day);
    END IF;
    RETURN s;
END $$;

-- Format(value[, pattern[, first day of week[, first week of year]]]).
CREATE OR REPLACE FUNCTION acc_format(v anycompatible, pattern text DEFAULT NULL,
                                      first_day double precision DEFAULT NULL,
                                      first_week double precision DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    day bigint;
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    day := CASE WHEN first_day IS NULL THEN 1 ELSE acc_whole_of(first_day) END;
    IF day NOT BETWEEN 0 AND 7 OR length(pattern) > 255 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN acc_format_value(v, coalesce(pattern, ''), day::int);
END $$;

-- ---- number functions ----

-- VB Val: the leading number of a text; blanks, tabs and line feeds are
-- skipped anywhere; &H and &O read hex and octal.
CREATE OR REPLACE FUNCTION acc_val_of(t text) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    s text := translate(t, E' \t\n', '');
    m text[];
    n numeric;
BEGIN
    m := regexp_match(s, '^([+-]?)&([hH][0-9a-fA-F]+|[oO][0-7]+)');
    IF m IS NOT NULL THEN
        RETURN acc_radix_value(m[1] = '-', substr(m[2], 2), CASE lower(left(m[2], 1)) WHEN 'h' THEN 16 ELSE 8 END);
    END IF;
    m := regexp_match(s, '^([+-]?)([0-9]*\.?[0-9]*)(?:[eEdD]([+-]?[0-9]+))?');
    IF m IS NULL OR m[2] !~ '[0-9]' THEN
        RETURN 0;
    END IF;
    IF m[3] IS NOT NULL AND abs(m[3]::numeric) > 400 THEN
        RETURN CASE WHEN m[3]::numeric < 0 THEN 0::double precision
                    WHEN m[1] = '-' THEN '-Infinity'::double precision ELSE 'Infinity'::double precision END;
    END IF;
    n := (rtrim(m[2], '.') || 'e' || coalesce(m[3], '0'))::numeric;
    IF n > 1.7976931348623157e308 THEN
        RETURN CASE WHEN m[1] = '-' THEN '-Infinity' ELSE 'Infinity' END::double precision;
    END IF;
    RETURN CASE WHEN m[1] = '-' THEN -n ELSE n END::double precision;
END $$;

CREATE OR REPLACE FUNCTION acc_val(v anycompatible) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT acc_val_of(acc_text_of(v)) $$;

-- Int and Fix: whole numbers stay as they are.
CREATE OR REPLACE FUNCTION acc_int(v anycompatible) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN acc_is_whole(v) THEN acc_number_of(v) ELSE floor(acc_number_of(v)) END
$$;
CREATE OR REPLACE FUNCTION acc_fix(v anycompatible) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN acc_is_whole(v) THEN acc_number_of(v) ELSE trunc(acc_number_of(v)) END
$$;
CREATE OR REPLACE FUNCTION acc_abs(v anycompatible) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT abs(acc_number_of(v)) $$;
CREATE OR REPLACE FUNCTION acc_sgn(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT sign(acc_number_of(v))::bigint $$;

CREATE OR REPLACE FUNCTION acc_sqr(v anycompatible) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    x double precision := acc_number_of(v);
BEGIN
    IF x < 0 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN sqrt(x);
END $$;

CREATE OR REPLACE FUNCTION acc_exp(v anycompatible) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    x double precision := acc_number_of(v);
BEGIN
    IF x > 709.782712893384 THEN
        PERFORM acc_raise('overflow');
    ELSIF x < -745.2 THEN
        RETURN 0;
    END IF;
    RETURN exp(x);
END $$;

-- The natural logarithm.
CREATE OR REPLACE FUNCTION acc_log(v anycompatible) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    x double precision := acc_number_of(v);
BEGIN
    IF NOT x > 0 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN ln(x);
END $$;

-- Round(x[, decimals]): half-even, as VB rounds; whole numbers stay as they are.
CREATE OR REPLACE FUNCTION acc_round(v anycompatible, decimals double precision DEFAULT 0) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    places bigint;
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    places := acc_whole_of(decimals);
    IF places < 0 THEN
        PERFORM acc_raise('call');
    ELSIF acc_is_whole(v) THEN
        RETURN v::double precision;
    ELSIF acc_kind(v) = 'money' THEN
        RETURN acc_round_half_even(v::numeric, least(places, 15)::int)::double precision;
    END IF;
    RETURN acc_round_double(acc_number_of(v), least(places, 15)::int);
END $$;

-- Hex and Oct: the value rounded half-even to a Long; a negative value in
-- two's complement, 16 bits wide within Integer's range, else 32.
CREATE OR REPLACE FUNCTION acc_digits_in_base(v anycompatible, base int) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    n bigint := acc_whole_number(acc_number_of(v), -2147483648, 2147483647);
    bits bigint := CASE WHEN n >= 0 THEN n WHEN n >= -32768 THEN n + 65536 ELSE n + 4294967296 END;
    out text := '';
BEGIN
    LOOP
        out := substr('0123456789ABCDEF', (bits % base)::int + 1, 1) || out;
        bits := bits / base;
        EXIT WHEN bits = 0;
    END LOOP;
    RETURN out;
END $$;

CREATE OR REPLACE FUNCTION acc_hex(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT acc_digits_in_base(v, 16) $$;
CREATE OR REPLACE FUNCTION acc_oct(v anycompatible) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT acc_digits_in_base(v, 8) $$;

-- ---- conversion functions ----

-- VB's C… functions refuse Null.
-- A serial outside the years 100 … 9999 is no date ("Overflow"), as VB's.
CREATE OR REPLACE FUNCTION acc_cdate(v anycompatible) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_to_date(acc_refuse_null(v)) $$;
CREATE OR REPLACE FUNCTION acc_cdbl(v anycompatible) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_number_of(v) $$;

-- Single precision, range-checked.
CREATE OR REPLACE FUNCTION acc_to_single(x double precision) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF abs(x) > 3.4028234663852886e38 AND x NOT IN ('Infinity', '-Infinity') THEN
        PERFORM acc_raise('overflow');
    ELSIF abs(x) < 1.4e-45 THEN
        RETURN 0;
    END IF;
    RETURN x::real::double precision;
END $$;

CREATE OR REPLACE FUNCTION acc_csng(v anycompatible) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_to_single(acc_number_of(v)) $$;
CREATE OR REPLACE FUNCTION acc_cint(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_whole_number(acc_number_of(v), -32768, 32767) $$;
CREATE OR REPLACE FUNCTION acc_clng(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_whole_number(acc_number_of(v), -2147483648, 2147483647) $$;
CREATE OR REPLACE FUNCTION acc_cbyte(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_whole_number(acc_number_of(v), 0, 255) $$;

-- Money: rounded half-even to four decimals within Jet's Currency range,
-- -922337203685477.5808 … 922337203685477.5807. A file keeps money as a
-- Double, read by its fifteen digits, and the Double nearest to either end
-- stands for that end. A decimal text is in the range by its own digits (one
-- just beyond is "Overflow"); one of at most four decimals is the amount it
-- writes, exactly (within a file's range its Double's digits are the same),
-- any other its Double's, kept in the range.
CREATE OR REPLACE FUNCTION acc_to_currency(v anycompatible) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    n numeric;
    t text;
    written numeric;
BEGIN
    IF acc_kind(v) IN ('whole', 'money') THEN
        n := v::numeric;
    ELSIF acc_kind(v) = 'text' THEN
        n := acc_digits(acc_number_of(v));
        t := btrim(v::text, E' \t\r\n');
        IF t ~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$' THEN
            written := rtrim(t, '.')::numeric;
            IF acc_round_half_even(written, 4) NOT BETWEEN -922337203685477.5808 AND 922337203685477.5807 THEN
                PERFORM acc_raise('overflow');
            END IF;
            n := CASE WHEN scale(trim_scale(written)) <= 4 THEN written
                      ELSE greatest(least(n, 922337203685477.5807), -922337203685477.5808) END;
        END IF;
    ELSIF acc_number_of(v) = 922337203685477.5807::double precision THEN
        n := 922337203685477.5807;
    ELSIF acc_number_of(v) = (-922337203685477.5808)::double precision THEN
        n := -922337203685477.5808;
    ELSE
        n := acc_digits(acc_number_of(v));
    END IF;
    n := acc_round_half_even(n, 4);
    IF n IS NULL OR n NOT BETWEEN -922337203685477.5808 AND 922337203685477.5807 THEN
        PERFORM acc_raise('overflow');
    END IF;
    RETURN n;
END $$;

-- Money the server's arithmetic computed: "Overflow" beyond the range, where
-- numeric would go on. Inlined where it is used; the failure takes the value,
-- so that the planner does not raise it while it folds constants.
CREATE OR REPLACE FUNCTION acc_money_beyond(n numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    PERFORM acc_raise('overflow');
    RETURN n;
END $$;

-- Money within the range, as a domain checks it: the check reads its value
-- once, so that the function that casts to it is inlined even where its
-- argument is a long sum of such casts (a nest of calls costs a call each).
-- Beyond the range acc_money_beyond raises "Overflow" before the check could
-- fail with an error of its own; Null passes.
DO $$
BEGIN
    CREATE DOMAIN acc_money_in_range AS numeric
        CHECK (VALUE BETWEEN -922337203685477.5808 AND 922337203685477.5807 OR acc_money_beyond(VALUE) IS NULL);
EXCEPTION WHEN duplicate_object THEN
    NULL; -- an earlier install made it
END $$;

CREATE OR REPLACE FUNCTION acc_money_checked(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CAST(n AS acc_money_in_range) $$;

-- Money a function gave as a Double (Round): the Doubles nearest to the
-- range's ends stand for them, as on a file.
CREATE OR REPLACE FUNCTION acc_money_checked(x double precision) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN x IS NULL
                  OR x BETWEEN (-922337203685477.5808)::double precision AND 922337203685477.5807::double precision
                THEN x ELSE acc_money_beyond(coalesce(acc_digits(x), 0))::double precision END
$$;

CREATE OR REPLACE FUNCTION acc_ccur(v anycompatible) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_to_currency(acc_refuse_null(v)) $$;

-- Yes/No: -1 or 0; the words True/Yes/On and False/No/Off, numbers as
-- non-zero or zero; anything else is a type mismatch. Null is No.
CREATE OR REPLACE FUNCTION acc_to_yes_no(v anycompatible) RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    word text;
BEGIN
    IF v IS NULL THEN
        RETURN 0;
    ELSIF NOT acc_is_text(v) THEN
        RETURN CASE WHEN acc_number_of(v) <> 0 THEN -1 ELSE 0 END;
    END IF;
    word := lower(btrim(acc_text_of(v), E' \t\r\n\f\v'));
    IF word IN ('true', 'yes', 'on') THEN
        RETURN -1;
    ELSIF word IN ('false', 'no', 'off') THEN
        RETURN 0;
    ELSIF acc_parse_number(word) IS NOT NULL THEN
        RETURN CASE WHEN acc_parse_number(word) <> 0 THEN -1 ELSE 0 END;
    END IF;
    PERFORM acc_raise('type');
END $$;

CREATE OR REPLACE FUNCTION acc_cbool(v anycompatible) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT acc_to_yes_no(acc_refuse_null(v)) $$;

CREATE OR REPLACE FUNCTION acc_isnumeric(v anycompatible) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN v IS NULL OR acc_kind(v) = 'date' THEN 0
                WHEN acc_kind(v) <> 'text' THEN -1
                WHEN acc_parse_number(v::text) IS NOT NULL THEN -1 ELSE 0 END
$$;

-- A date is stored as its text on SQLite: IsDate of a date column is True.
CREATE OR REPLACE FUNCTION acc_isdate(v anycompatible) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN NOT acc_is_text(v) THEN 0
                WHEN acc_kind(v) = 'date' THEN -1
                WHEN acc_parse_date(btrim(v::text, E' \t\r\n\f\v')) IS NOT NULL THEN -1 ELSE 0 END
$$;

-- Switch(condition, value, …): the value after the first true condition. The
-- conditions and values share one type, as a column of a result does.
CREATE OR REPLACE FUNCTION acc_switch(VARIADIC pairs anycompatiblearray) RETURNS anycompatible
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF array_length(pairs, 1) % 2 <> 0 THEN
        PERFORM acc_raise('call');
    END IF;
    FOR i IN 1 .. array_length(pairs, 1) BY 2 LOOP
        IF pairs[i] IS NOT NULL AND acc_number_of(pairs[i]) <> 0 THEN
            RETURN pairs[i + 1];
        END IF;
    END LOOP;
    RETURN NULL;
END $$;

-- Choose(index, choice, …): index rounded; Null outside 1 … count.
CREATE OR REPLACE FUNCTION acc_choose(index double precision, VARIADIC choices anycompatiblearray)
RETURNS anycompatible
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    n bigint := acc_whole_of(index);
BEGIN
    IF n < 1 OR n > array_length(choices, 1) THEN
        RETURN NULL;
    END IF;
    RETURN choices[n];
END $$;

-- ---- date functions ----

-- The current date: the program's clock when it is set for the session
-- (wy.today, "yyyy-MM-dd"), else the session's local date.
CREATE OR REPLACE FUNCTION acc_date() RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(nullif(current_setting('wy.today', true), '')::timestamp, date_trunc('day', localtimestamp))
$$;

CREATE OR REPLACE FUNCTION acc_datevalue(v anycompatible) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT date_trunc('day', acc_checked_date(acc_date_arg(v))) $$;

CREATE OR REPLACE FUNCTION acc_year(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(year FROM acc_date_arg(v))::bigint $$;
CREATE OR REPLACE FUNCTION acc_month(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(month FROM acc_date_arg(v))::bigint $$;
CREATE OR REPLACE FUNCTION acc_day(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(day FROM acc_date_arg(v))::bigint $$;
CREATE OR REPLACE FUNCTION acc_hour(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(hour FROM acc_date_arg(v))::bigint $$;
CREATE OR REPLACE FUNCTION acc_minute(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT extract(minute FROM acc_date_arg(v))::bigint $$;
CREATE OR REPLACE FUNCTION acc_second(v anycompatible) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT floor(extract(second FROM acc_date_arg(v)))::bigint $$;

-- The week settings of the date functions: the first day of the week
-- (1 Sunday … 7 Saturday, highest 7) and the rule of the first week (highest
-- 3: week 1 holds January 1, is the first with four days of the year, or the
-- first whole week). 0 (the system's) and Null count as 1.
CREATE OR REPLACE FUNCTION acc_week_setting(setting double precision, highest int) RETURNS int
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    n bigint;
BEGIN
    IF setting IS NULL THEN
        RETURN 1;
    END IF;
    n := acc_whole_of(setting);
    IF n NOT BETWEEN 0 AND highest THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN greatest(n, 1);
END $$;

CREATE OR REPLACE FUNCTION acc_start_of_week(d date, first_day int) RETURNS date
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT d + 1 - acc_weekday_number(d, first_day) $$;

CREATE OR REPLACE FUNCTION acc_week_of_year(d date, first_day int, rule int) RETURNS int
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    start date;
BEGIN
    FOR year_back IN 0 .. 1 LOOP
        start := make_date(extract(year FROM d)::int - year_back, 1, 1);
        start := CASE rule
            WHEN 2 THEN acc_start_of_week(start + 3, first_day)
            WHEN 3 THEN CASE WHEN acc_start_of_week(start, first_day) = start THEN start
                             ELSE acc_start_of_week(start, first_day) + 7 END
            ELSE acc_start_of_week(start, first_day) END;
        EXIT WHEN d >= start;
    END LOOP;
    RETURN (d - start) / 7 + 1;
END $$;

CREATE OR REPLACE FUNCTION acc_weekday(v anycompatible, first_day double precision DEFAULT NULL) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    day int := acc_week_setting(first_day, 7);
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN acc_weekday_number(acc_date_arg(v), day);
END $$;

-- The interval names of DatePart, DateAdd and DateDiff.
CREATE OR REPLACE FUNCTION acc_interval_name(name text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    folded text := lower(btrim(acc_text_arg(name), E' \t\r\n\f\v'));
BEGIN
    IF folded NOT IN ('yyyy', 'q', 'm', 'y', 'd', 'w', 'ww', 'h', 'n', 's') THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN folded;
END $$;

CREATE OR REPLACE FUNCTION acc_datepart(name text, v anycompatible, first_day double precision DEFAULT NULL,
                                        rule double precision DEFAULT NULL) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    part text := acc_interval_name(name);
    day int := acc_week_setting(first_day, 7);
    week_rule int := acc_week_setting(rule, 3);
    d timestamp;
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    d := acc_date_arg(v);
    RETURN CASE part
        WHEN 'yyyy' THEN extract(year FROM d)
        WHEN 'q' THEN extract(quarter FROM d)
        WHEN 'm' THEN extract(month FROM d)
        WHEN 'y' THEN extract(doy FROM d)
        WHEN 'd' THEN extract(day FROM d)
        WHEN 'w' THEN acc_weekday_number(d, day)
        WHEN 'ww' THEN acc_week_of_year(d::date, day, week_rule)
        WHEN 'h' THEN extract(hour FROM d)
        WHEN 'n' THEN extract(minute FROM d)
        ELSE floor(extract(second FROM d)) END;
END $$;

-- DateAdd(interval, number, date): months beyond a month's end stop at its
-- last day; a result outside the years 100 … 9999 is refused.
CREATE OR REPLACE FUNCTION acc_dateadd(name text, amount anycompatible, v anyelement) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    part text := acc_interval_name(name);
    n double precision;
    d timestamp;
    months double precision;
    seconds double precision;
BEGIN
    IF amount IS NULL OR v IS NULL THEN
        RETURN NULL;
    END IF;
    n := trunc(acc_number_of(amount));
    IF abs(n) > 1e7 * 366 THEN
        PERFORM acc_raise('call');
    END IF;
    d := acc_date_arg(v);
    months := CASE part WHEN 'yyyy' THEN 12 * n WHEN 'q' THEN 3 * n WHEN 'm' THEN n END;
    seconds := n * CASE part WHEN 'ww' THEN 604800 WHEN 'h' THEN 3600 WHEN 'n' THEN 60 WHEN 's' THEN 1 ELSE 86400 END;
    -- Outside the years 100 … 9999 before PostgreSQL's own range is reached.
    IF months IS NOT NULL THEN
        IF extract(year FROM d) * 12 + months NOT BETWEEN 1200 - 12 AND 9999 * 12 + 12 THEN
            PERFORM acc_raise('call');
        END IF;
        RETURN acc_checked_date(d + make_interval(months => months::int));
    END IF;
    IF abs(seconds) > 86400.0 * 3700000 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN acc_checked_date(d + make_interval(secs => seconds));
END $$;

-- DateDiff(interval, date1, date2): the interval boundaries crossed from the
-- first date to the second.
CREATE OR REPLACE FUNCTION acc_datediff(name text, v1 anycompatible, v2 anyelement,
                                        first_day double precision DEFAULT NULL,
                                        rule double precision DEFAULT NULL) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    part text := acc_interval_name(name);
    day int := acc_week_setting(first_day, 7);
    week_rule int := acc_week_setting(rule, 3);
    a timestamp;
    b timestamp;
    seconds_a double precision;
    seconds_b double precision;
BEGIN
    IF v1 IS NULL OR v2 IS NULL THEN
        RETURN NULL;
    END IF;
    a := acc_date_arg(v1);
    b := acc_date_arg(v2);
    seconds_a := extract(epoch FROM date_trunc('second', a) - timestamp '1899-12-30');
    seconds_b := extract(epoch FROM date_trunc('second', b) - timestamp '1899-12-30');
    RETURN CASE part
        WHEN 'yyyy' THEN extract(year FROM b) - extract(year FROM a)
        WHEN 'q' THEN (extract(year FROM b) * 4 + extract(quarter FROM b)) - (extract(year FROM a) * 4 + extract(quarter FROM a))
        WHEN 'm' THEN (extract(year FROM b) * 12 + extract(month FROM b)) - (extract(year FROM a) * 12 + extract(month FROM a))
        WHEN 'y' THEN b::date - a::date
        WHEN 'd' THEN b::date - a::date
        WHEN 'w' THEN trunc((b::date - a::date) / 7.0)
        WHEN 'ww' THEN (acc_start_of_week(b::date, day) - acc_start_of_week(a::date, day)) / 7
        WHEN 'h' THEN floor(seconds_b / 3600) - floor(seconds_a / 3600)
        WHEN 'n' THEN floor(seconds_b / 60) - floor(seconds_a / 60)
        ELSE seconds_b - seconds_a END;
END $$;

-- DateSerial(year, month, day): months and days beyond their range carry
-- over; a year 0 … 29 is 2000 …, 30 … 99 is 1930 ….
CREATE OR REPLACE FUNCTION acc_dateserial(year double precision, month double precision, day double precision)
RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    y bigint;
    m bigint;
    d bigint;
    months bigint;
    first date;
BEGIN
    IF year IS NULL OR month IS NULL OR day IS NULL THEN
        RETURN NULL;
    END IF;
    y := acc_whole_of(year);
    m := acc_whole_of(month);
    d := acc_whole_of(day);
    y := CASE WHEN y BETWEEN 0 AND 29 THEN y + 2000 WHEN y BETWEEN 30 AND 99 THEN y + 1900 ELSE y END;
    IF y < 100 OR y > 9999 OR abs(m) > 120000 OR abs(d) > 3660000 THEN
        PERFORM acc_raise('call');
    END IF;
    months := y * 12 + m - 1;
    IF months / 12 < 1 THEN
        PERFORM acc_raise('call');
    END IF;
    first := make_date((months / 12)::int, (months % 12)::int + 1, 1);
    IF (first - date '0100-01-01') + d - 1 NOT BETWEEN 0 AND date '9999-12-31' - date '0100-01-01' THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN first + (d - 1)::int;
END $$;

CREATE OR REPLACE FUNCTION acc_timeserial(hour double precision, minute double precision, second double precision)
RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    seconds double precision;
BEGIN
    IF hour IS NULL OR minute IS NULL OR second IS NULL THEN
        RETURN NULL;
    END IF;
    seconds := acc_whole_of(hour)::double precision * 3600 + acc_whole_of(minute) * 60 + acc_whole_of(second);
    IF abs(seconds) > 86400.0 * 3e6 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN acc_checked_date(acc_date_of_serial(seconds / 86400));
END $$;

-- ---- operators ----

-- A text used as a number (a comparison with a number, arithmetic).
CREATE OR REPLACE FUNCTION acc_num(v anycompatible) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT acc_number_of(v) $$;

-- "+" of operands whose types are not known before: two texts join,
-- otherwise numbers add (a text must read as one).
CREATE OR REPLACE FUNCTION acc_add(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a || b $$;
CREATE OR REPLACE FUNCTION acc_add(a anycompatible, b anyelement) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT acc_number_of(a) + acc_number_of(b) $$;

CREATE OR REPLACE FUNCTION acc_div(a anycompatible, b anyelement) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    x double precision := acc_number_of(a);
    y double precision := acc_number_of(b);
BEGIN
    IF y = 0 THEN
        PERFORM acc_raise('zero');
    END IF;
    RETURN x / y;
END $$;

-- An operand of the integer and bitwise operators: rounded half-even.
CREATE OR REPLACE FUNCTION acc_whole_operand(v anycompatible) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF acc_is_whole(v) THEN
        RETURN v::bigint;
    END IF;
    RETURN acc_whole_number(acc_number_of(v), -4611686018427387904, 4611686018427387903);
END $$;

-- The right operand of "\" and Mod: not zero ("Division by zero").
CREATE OR REPLACE FUNCTION acc_divisor(v anyelement) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    n bigint := acc_whole_operand(v);
BEGIN
    IF n = 0 THEN
        PERFORM acc_raise('zero');
    END IF;
    RETURN n;
END $$;

-- "\" and Mod: truncating division; the remainder keeps the dividend's sign.
-- Not inlined: a Null operand gives Null before the other is converted,
-- which the planner would otherwise convert first when it is a constant.
CREATE OR REPLACE FUNCTION acc_idiv(a anycompatible, b anyelement) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    dividend bigint := acc_whole_operand(a);
BEGIN
    RETURN dividend / acc_divisor(b);
END $$;
CREATE OR REPLACE FUNCTION acc_mod(a anycompatible, b anyelement) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    dividend bigint := acc_whole_operand(a);
BEGIN
    RETURN mod(dividend, acc_divisor(b));
END $$;

CREATE OR REPLACE FUNCTION acc_pow(a anycompatible, b anyelement) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    base double precision := acc_number_of(a);
    exponent double precision := acc_number_of(b);
BEGIN
    IF (base < 0 AND exponent <> trunc(exponent)) OR (base = 0 AND exponent < 0) THEN
        PERFORM acc_raise('call');
    END IF;
    -- Out of a Double's range PostgreSQL raises its own errors: beyond it is
    -- "Overflow", below it zero.
    IF base <> 0 AND exponent * ln(abs(base)) > 709.78 THEN
        PERFORM acc_raise('overflow');
    ELSIF base <> 0 AND exponent * ln(abs(base)) < -745 THEN
        RETURN 0;
    END IF;
    RETURN power(base, exponent);
END $$;

-- VB's logical operators on numbers work bit by bit. With one operand Null
-- the result is known only where the other operand decides it alone: Null
-- And 0 is 0, Null Or -1 is -1, 0 Imp Null and Null Imp -1 are -1;
-- otherwise Null. Not inlined, so that the planner does not convert a
-- constant operand before the other operand is evaluated.
CREATE OR REPLACE FUNCTION acc_and(a anycompatible, b anyelement) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    RETURN CASE WHEN a IS NULL AND b IS NULL THEN NULL
                WHEN a IS NULL THEN CASE WHEN acc_whole_operand(b) = 0 THEN 0 END
                WHEN b IS NULL THEN CASE WHEN acc_whole_operand(a) = 0 THEN 0 END
                ELSE acc_whole_operand(a) & acc_whole_operand(b) END;
END $$;
CREATE OR REPLACE FUNCTION acc_or(a anycompatible, b anyelement) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    RETURN CASE WHEN a IS NULL AND b IS NULL THEN NULL
                WHEN a IS NULL THEN CASE WHEN acc_whole_operand(b) = -1 THEN -1 END
                WHEN b IS NULL THEN CASE WHEN acc_whole_operand(a) = -1 THEN -1 END
                ELSE acc_whole_operand(a) | acc_whole_operand(b) END;
END $$;
CREATE OR REPLACE FUNCTION acc_xor(a anycompatible, b anyelement) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RETURN acc_whole_operand(a) # acc_whole_operand(b);
END $$;
CREATE OR REPLACE FUNCTION acc_eqv(a anycompatible, b anyelement) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RETURN ~(acc_whole_operand(a) # acc_whole_operand(b));
END $$;
CREATE OR REPLACE FUNCTION acc_imp(a anycompatible, b anyelement) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    RETURN CASE WHEN a IS NULL AND b IS NULL THEN NULL
                WHEN a IS NULL THEN CASE WHEN acc_whole_operand(b) = -1 THEN -1 END
                WHEN b IS NULL THEN CASE WHEN acc_whole_operand(a) = 0 THEN -1 END
                ELSE ~acc_whole_operand(a) | acc_whole_operand(b) END;
END $$;
CREATE OR REPLACE FUNCTION acc_not(v anycompatible) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$ BEGIN RETURN ~acc_whole_operand(v); END $$;

-- "&": Null counts as "" unless every operand is Null. The operands come as
-- texts: a typed operand of another type through acc_text_of.
CREATE OR REPLACE FUNCTION acc_cat(VARIADIC parts text[]) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    joined text := array_to_string(parts, '');
BEGIN
    IF array_position(parts, NULL) IS NOT NULL AND cardinality(array_remove(parts, NULL)) = 0 THEN
        RETURN NULL;
    ELSIF length(joined) > 65535 THEN
        PERFORM acc_raise('call');
    END IF;
    RETURN joined;
END $$;

-- One character of a LIKE pattern as itself in a regular expression.
CREATE OR REPLACE FUNCTION acc_regex_char(c text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN strpos('.^$*+?()[]{}|\-', c) > 0 THEN '\' || c ELSE c END
$$;

-- Jet's LIKE with ANSI-92 wildcards as a regular expression: "%" any run,
-- "_" one character, "[abc]", "[a-z]" and "[!abc]" classes; every other
-- character stands for itself. Letters compare without regard to case.
CREATE OR REPLACE FUNCTION acc_like_pattern(pattern text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    p text[] := string_to_array(acc_case_fold(pattern), NULL); -- '' has no characters
    n int := coalesce(array_length(p, 1), 0);
    i int := 1;
    k int;
    close int;
    out text := '^';
    class text;
BEGIN
    WHILE i <= n LOOP
        IF p[i] = '%' THEN
            out := out || '.*';
        ELSIF p[i] = '_' THEN
            out := out || '.';
        ELSIF p[i] = '[' THEN
            close := i + 1;
            IF close <= n AND p[close] = '!' THEN
                close := close + 1;
            END IF;
            IF close <= n THEN
                close := close + 1; -- a "]" right after "[" or "[!" is a member
            END IF;
            WHILE close <= n AND p[close] <> ']' LOOP
                close := close + 1;
            END LOOP;
            IF close > n THEN
                out := out || '\['; -- no closing bracket: an ordinary "["
            ELSE
                k := i + 1;
                class := '';
                IF p[k] = '!' AND k + 1 < close THEN
                    class := '^';
                    k := k + 1;
                END IF;
                WHILE k < close LOOP
                    IF k + 2 < close AND p[k + 1] = '-' THEN
                        class := class || acc_regex_char(least(p[k], p[k + 2])) || '-'
                            || acc_regex_char(greatest(p[k], p[k + 2]));
                        k := k + 3;
                    ELSE
                        class := class || acc_regex_char(p[k]);
                        k := k + 1;
                    END IF;
                END LOOP;
                out := out || '[' || class || ']';
                i := close;
            END IF;
        ELSE
            out := out || acc_regex_char(p[i]);
        END IF;
        i := i + 1;
    END LOOP;
    RETURN out || '$';
END $$;

CREATE OR REPLACE FUNCTION acc_like(v anycompatible, pattern anyelement) RETURNS boolean
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT acc_case_fold(acc_text_of(v)) ~ acc_like_pattern(acc_text_of(pattern))
$$;

-- acc_cv(type, value, result): the value converted for a column of the ADO
-- type (202 text, 7 date, 6 money, 5 and 131 double, 4 single, 3 Long,
-- 2 Integer, 17 Byte, 11 Yes/No), given as the column's type by the third
-- argument, a Null of that type.
CREATE OR REPLACE FUNCTION acc_cv(code integer, v anycompatible, result anyelement) RETURNS anyelement
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    t text;
    whole bigint;
    amount numeric;
    d timestamp;
BEGIN
    IF code = 11 THEN
        RETURN acc_to_yes_no(v);
    ELSIF v IS NULL THEN
        RETURN NULL;
    END IF;
    -- A value the program binds comes as a text of the form it writes: a
    -- whole number, a decimal, a date. Such a text is read at once where
    -- that gives what the general conversion below gives: money (at most
    -- four decimals) exactly, as acc_to_currency reads it, and a decimal of
    -- at most fifteen digits as the number the Double it reads as stands for.
    IF pg_typeof(v) = 'text'::regtype THEN
        t := v::text;
        CASE
        WHEN code = 202 THEN
            RETURN t;
        WHEN code IN (3, 2, 17) AND t ~ '^-?[0-9]{1,18}$' THEN
            whole := t::bigint;
            IF (code = 3 AND whole BETWEEN -2147483648 AND 2147483647)
               OR (code = 2 AND whole BETWEEN -32768 AND 32767) OR (code = 17 AND whole BETWEEN 0 AND 255) THEN
                RETURN whole;
            END IF;
        WHEN code = 6 AND (t ~ '^-?[0-9]+(\.[0-9]{1,4})?$'
                           OR (t ~ '^-?[0-9]+\.[0-9]+$' AND length(translate(t, '-.', '')) <= 15)) THEN
            amount := t::numeric;
            IF abs(amount) <= 922337203685477.5807 THEN
                RETURN acc_round_half_even(amount, 4);
            END IF;
        WHEN code = 7 AND t ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?$' THEN
            d := acc_parse_date(t);
            IF d IS NOT NULL THEN
                RETURN d;
            END IF;
        ELSE
        END CASE;
    END IF;
    CASE code
    WHEN 202 THEN RETURN acc_text_of(v);
    WHEN 7 THEN RETURN acc_to_date(v);
    WHEN 6 THEN
        -- A number in the money range needs no look at its kind: the fee
        -- calculation writes every amount of every row so.
        IF pg_typeof(v) = 'double precision'::regtype AND abs(v::double precision) <= 922337203685477 THEN
            RETURN acc_round_half_even(v::double precision::numeric, 4);
        ELSIF pg_typeof(v) = 'numeric'::regtype AND abs(v::numeric) <= 922337203685477.5807 THEN
            RETURN acc_round_half_even(v::numeric, 4);
        END IF;
        RETURN acc_to_currency(v);
    WHEN 5, 131 THEN RETURN acc_number_of(v);
    WHEN 4 THEN RETURN acc_to_single(acc_number_of(v));
    WHEN 3 THEN RETURN acc_whole_number(acc_number_of(v), -2147483648, 2147483647);
    WHEN 2 THEN RETURN acc_whole_number(acc_number_of(v), -32768, 32767);
    WHEN 17 THEN RETURN acc_whole_number(acc_number_of(v), 0, 255);
    ELSE RETURN v;
    END CASE;
END $$;

-- Format(value, pattern) for a pattern of decimals ("0", "0.", "0.00") whose
-- text is read back as a number at once: a number rounded as Format rounds
-- it (half away from zero), any other value through Format and then Val
-- (then_val 1) or, stored in a number column, as a number column takes a
-- text ("Type mismatch" for one that reads as no number).
CREATE OR REPLACE FUNCTION acc_rounded_format(v anycompatible, pattern text, then_val integer) RETURNS double precision
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    decimals int := CASE WHEN strpos(pattern, '.') = 0 THEN 0 ELSE length(pattern) - strpos(pattern, '.') END;
BEGIN
    IF v IS NULL THEN
        RETURN NULL;
    END IF;
    CASE acc_kind(v)
    WHEN 'whole' THEN RETURN v::double precision;
    WHEN 'money' THEN RETURN round(v::numeric, decimals)::double precision;
    WHEN 'double' THEN RETURN round(coalesce(acc_digits(v::double precision), 0), decimals)::double precision;
    ELSE
    END CASE;
    IF then_val = 0 THEN
        RETURN acc_number_of(acc_format(v, pattern));
    END IF;
    RETURN acc_val_of(acc_format(v, pattern));
END $$;

-- A date plus a number of days (fractions are times of day).
CREATE OR REPLACE FUNCTION acc_date_add(d anycompatible, days anyelement) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    serial double precision := acc_serial_of_date(acc_to_date(d)) + acc_number_of(days);
    result timestamp;
BEGIN
    IF NOT abs(serial) < 3e6 THEN
        PERFORM acc_raise('overflow');
    END IF;
    result := acc_date_of_serial(serial);
    IF extract(year FROM result) NOT BETWEEN 100 AND 9999 THEN
        PERFORM acc_raise('overflow');
    END IF;
    RETURN result;
END $$;

CREATE OR REPLACE FUNCTION acc_date_diff(a anycompatible, b anyelement) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT acc_serial_of_date(acc_to_date(a)) - acc_serial_of_date(acc_to_date(b))
$$;

-- Money (a sum or a difference of amounts) for a money column: as it stands
-- when it has at most four decimals within the range, as acc_cv would store
-- it. The planner inlines it where the amount is cheap to read and calls it
-- where it is not, so that a long sum is computed once, not once a test.
CREATE OR REPLACE FUNCTION acc_money_stored(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN scale(n) <= 4 AND abs(n) <= 922337203685477.5807 THEN n ELSE acc_cv(6, n, NULL::numeric) END
$$;

-- ---- money aggregates ----

-- Sum and Avg of Currency values exact in ten-thousandths: each value taken
-- as Jet stores it into Currency (half-even to four decimals); Null when
-- every value was Null; beyond Currency's range "Overflow". A money column's
-- value (numeric of at most four decimals) is added as it stands.
CREATE OR REPLACE FUNCTION acc_money_of(v anycompatible) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF acc_kind(v) = 'money' AND scale(v::numeric) <= 4 THEN
        RETURN v::numeric;
    END IF;
    RETURN acc_to_currency(v);
END $$;

CREATE OR REPLACE FUNCTION acc_money_add(total numeric, v anycompatible) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF v IS NULL THEN
        RETURN total;
    END IF;
    RETURN coalesce(total, 0) + acc_money_of(v);
END $$;

-- The sum and the count of the values that were not Null.
CREATE OR REPLACE FUNCTION acc_money_count(total numeric[], v anycompatible) RETURNS numeric[]
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF v IS NULL THEN
        RETURN total;
    END IF;
    RETURN ARRAY[coalesce(total[1], 0) + acc_money_of(v), coalesce(total[2], 0) + 1];
END $$;

CREATE OR REPLACE FUNCTION acc_money_total(total numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
    IF total NOT BETWEEN -922337203685477.5808 AND 922337203685477.5807 THEN
        PERFORM acc_raise('overflow');
    END IF;
    RETURN total;
END $$;

-- The mean rounded half-even to a ten-thousandth.
CREATE OR REPLACE FUNCTION acc_money_mean(total numeric[]) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT acc_round_half_even(acc_money_total(total[1]) / total[2], 4)
$$;

CREATE OR REPLACE AGGREGATE acc_money_sum(anycompatible) (
    SFUNC = acc_money_add, STYPE = numeric, FINALFUNC = acc_money_total, PARALLEL = SAFE);
CREATE OR REPLACE AGGREGATE acc_money_avg(anycompatible) (
    SFUNC = acc_money_count, STYPE = numeric[], FINALFUNC = acc_money_mean, PARALLEL = SAFE);

-- ---- text order ----

-- Min and Max of texts in Jet's text order.
CREATE OR REPLACE FUNCTION acc_text_smaller(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL UNSAFE AS $$
    SELECT CASE WHEN acc_text_key(b) < acc_text_key(a) THEN b ELSE a END
$$;
CREATE OR REPLACE FUNCTION acc_text_larger(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL UNSAFE AS $$
    SELECT CASE WHEN acc_text_key(b) > acc_text_key(a) THEN b ELSE a END
$$;

CREATE OR REPLACE AGGREGATE acc_text_min(text) (SFUNC = acc_text_smaller, STYPE = text);
CREATE OR REPLACE AGGREGATE acc_text_max(text) (SFUNC = acc_text_larger, STYPE = text);

-- ---- a view's notes ----

-- The view's SELECT as the server renders it, in short: it changes when a
-- column the view reads is renamed, which the view follows and its Access
-- SELECT does not.
CREATE OR REPLACE FUNCTION acc_view_digest(view regclass) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT left(encode(sha256(convert_to(pg_get_viewdef(view), 'UTF8')), 'hex'), 16)
$$;

-- Keeps the dialect's notes ("/*jet … */") as the view's comment, with the
-- digest of the SELECT the view holds now.
CREATE OR REPLACE FUNCTION acc_note_view(view_name text, notes text) RETURNS void
LANGUAGE plpgsql VOLATILE PARALLEL UNSAFE AS $$
BEGIN
    EXECUTE 'COMMENT ON VIEW ' || quote_ident(view_name) || ' IS ' || quote_literal(regexp_replace(
        notes, '( body=[0-9a-f]{16})?\*/$', ' body=' || acc_view_digest(to_regclass(quote_ident(view_name))) || '*/'));
END $$;

-- ---- views read by a view that is dropped ----

-- Jet and SQLite drop a view that other views read, which stay until the view
-- is made again; a server refuses. So the views that read it are set aside
-- and dropped with it: each as the server itself renders it at that moment
-- (pg_get_viewdef), with its notes, in the session's own temp table
-- wy_temp_view_stash, which no copy, backup or restore writes and no other
-- session reads. After each view made, acc_restore_views makes again those
-- that compile. No row of a table of the set is ever run: the session's end
-- forgets what is still aside, and the program makes its own views again
-- from what it knows (the fee views from the fee items). Dropping a view
-- already set aside forgets it.
CREATE OR REPLACE FUNCTION acc_drop_view(view_name text) RETURNS void
LANGUAGE plpgsql VOLATILE PARALLEL UNSAFE AS $$
DECLARE
    target regclass := to_regclass(quote_ident(view_name));
    reader record;
BEGIN
    CREATE TEMP TABLE IF NOT EXISTS wy_temp_view_stash (
        name text NOT NULL, temp boolean NOT NULL, body text NOT NULL, notes text,
        made bigint GENERATED ALWAYS AS IDENTITY, PRIMARY KEY (temp, name));
    IF target IS NULL THEN
        DELETE FROM pg_temp.wy_temp_view_stash WHERE name = view_name AND temp;
        IF NOT FOUND THEN
            DELETE FROM pg_temp.wy_temp_view_stash WHERE name = view_name AND NOT temp;
        END IF;
        RETURN;
    END IF;
    FOR reader IN
        WITH RECURSIVE readers(oid) AS (
            SELECT r.ev_class FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid
            WHERE d.classid = 'pg_rewrite'::regclass AND d.refobjid = target AND r.ev_class <> target
            UNION
            SELECT r.ev_class FROM readers JOIN pg_depend d ON d.refobjid = readers.oid
            JOIN pg_rewrite r ON r.oid = d.objid
            WHERE d.classid = 'pg_rewrite'::regclass AND r.ev_class <> readers.oid)
        SELECT c.oid, c.relname, c.relnamespace = pg_my_temp_schema() AS temp
        FROM readers JOIN pg_class c ON c.oid = readers.oid ORDER BY c.oid
    LOOP
        INSERT INTO pg_temp.wy_temp_view_stash (name, temp, body, notes)
        VALUES (reader.relname, reader.temp, pg_get_viewdef(reader.oid), obj_description(reader.oid, 'pg_class'))
        ON CONFLICT (temp, name) DO UPDATE SET body = excluded.body, notes = excluded.notes;
    END LOOP;
    EXECUTE 'DROP VIEW ' || target::text || ' CASCADE';
END $$;

CREATE OR REPLACE FUNCTION acc_restore_views() RETURNS void
LANGUAGE plpgsql VOLATILE PARALLEL UNSAFE AS $$
DECLARE
    kept record;
    progress boolean := to_regclass('pg_temp.wy_temp_view_stash') IS NOT NULL;
BEGIN
    WHILE progress LOOP
        progress := false;
        FOR kept IN SELECT name, temp, body, notes FROM pg_temp.wy_temp_view_stash ORDER BY made LOOP
            BEGIN
                EXECUTE 'CREATE ' || CASE WHEN kept.temp THEN 'TEMP ' ELSE '' END || 'VIEW '
                     || quote_ident(kept.name) || ' AS ' || kept.body;
                IF kept.notes IS NOT NULL THEN
                    PERFORM acc_note_view(kept.name, kept.notes);
                END IF;
                DELETE FROM pg_temp.wy_temp_view_stash WHERE name = kept.name AND temp = kept.temp;
                progress := true;
            EXCEPTION WHEN others THEN
                NULL; -- it reads what is not there yet
            END;
        END LOOP;
    END LOOP;
END $$;

-- An earlier version kept the lasting views set aside in wy_view_stash of the
-- working schema, which a table copied in under that name could stand for: it
-- is never read again, and dropped where the installer may.
DO $$
BEGIN
    EXECUTE format('DROP TABLE IF EXISTS %I.wy_view_stash', current_schema());
EXCEPTION WHEN insufficient_privilege OR dependent_objects_still_exist THEN
    NULL; -- another role's: it stays, unread
END $$;
