// Script programs beside Lua 5.4 on the same work, in one run: a
// 1,000,000-pass FOR loop summing integers, the recursive Fibonacci of 25,
// and a loop reading and writing an element's property 1,000,000 times
// (Lua through C functions that find the element and its property by name,
// as a binding would). Each pass runs the program and then the Lua chunk;
// the benchmark's time is the program's, and the counters give Lua's time
// and the ratio. The target is a ratio of at most 1.2 for the FOR loop and
// Fibonacci, and of at most 2 for the property loop.
//
// A fourth benchmark compiles a program of 5,000 lines (target: 0.5 s).

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/script/program/t_ProgramCompiler.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <memory>

using namespace pluvo;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A world with the element the property loop works on.
struct BenchWorld {
    BenchWorld()
    {
        RegisterCoreClasses();
        RegisterScriptClasses();
        TOldMainTool::NewWithWorld();
        world = World();
        number = new TIntegerElement;
        number->SetName(QStringLiteral("Cislo"));
        world->AddElement(number);
    }
    ~BenchWorld()
    {
        delete world;
        SetWorld(nullptr);
    }
    TWorld *world = nullptr;
    TIntegerElement *number = nullptr;
};

std::unique_ptr<TQexProgram> compile(const char *text)
{
    return std::unique_ptr<TQexProgram>(CompileProgram(QString::fromUtf8(text).split(QLatin1Char('\n'))));
}

// The property access of the Lua side: the element by its reference
// number, the property by its name.
const PropInfo &luaProperty(lua_State *L, TElement *&element)
{
    element = ElementHandles::elementOf(qint32(luaL_checkinteger(L, 1)));
    size_t length = 0;
    const char *name = luaL_checklstring(L, 2, &length);
    const PropInfo *p =
        element ? element->classInfo().property(QString::fromLatin1(name, qsizetype(length))) : nullptr;
    if (!p)
        luaL_error(L, "no such property");
    return *p;
}

int luaGetProperty(lua_State *L)
{
    TElement *element = nullptr;
    const PropInfo &p = luaProperty(L, element);
    lua_pushinteger(L, p.getter(element).ordinal);
    return 1;
}

int luaSetProperty(lua_State *L)
{
    TElement *element = nullptr;
    const PropInfo &p = luaProperty(L, element);
    PropValue v;
    v.ordinal = luaL_checkinteger(L, 3);
    p.setter(element, v);
    return 0;
}

// One Lua chunk, loaded once and run as often as asked.
class LuaChunk {
public:
    explicit LuaChunk(const char *source)
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "getprop", &luaGetProperty);
        lua_register(L, "setprop", &luaSetProperty);
        if (luaL_loadstring(L, source) != LUA_OK)
            throw std::runtime_error(lua_tostring(L, -1));
        m_chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~LuaChunk() { lua_close(L); }
    LuaChunk(const LuaChunk &) = delete;
    LuaChunk &operator=(const LuaChunk &) = delete;

    // Runs the chunk with one integer argument; answers its integer result.
    lua_Integer run(lua_Integer argument = 0)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_chunk);
        lua_pushinteger(L, argument);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK)
            throw std::runtime_error(lua_tostring(L, -1));
        const lua_Integer result = lua_tointeger(L, -1);
        lua_pop(L, 1);
        return result;
    }

private:
    lua_State *L = nullptr;
    int m_chunk = LUA_NOREF;
};

// Runs the program and the chunk in turn; the program's time is the
// benchmark's. `check` compares the two results after the first pass.
template <typename Check> void sideBySide(benchmark::State &state, TQexProgram &program, LuaChunk &lua,
                                          lua_Integer luaArgument, Check check)
{
    double qexSeconds = 0;
    double luaSeconds = 0;
    bool checked = false;
    for (auto _ : state) {
        const auto start = Clock::now();
        program.Run();
        const double qex = secondsSince(start);
        const auto luaStart = Clock::now();
        const lua_Integer luaResult = lua.run(luaArgument);
        luaSeconds += secondsSince(luaStart);
        qexSeconds += qex;
        state.SetIterationTime(qex);
        if (!checked) {
            checked = true;
            if (!check(luaResult)) {
                state.SkipWithError("the program and Lua disagree");
                return;
            }
        }
    }
    const double passes = double(state.iterations());
    state.counters["lua_ms"] = luaSeconds / passes * 1000.0;
    state.counters["qex_per_lua"] = qexSeconds / luaSeconds;
}

const char *const kForProgram = R"(PROGRAM Soucet;
BEGIN
  s: INTEGER;
  i: INTEGER;
  FOR i := 1 TO 1000000 DO s := s + i;
END.)";

const char *const kForLua = R"(
local s = 0
for i = 1, 1000000 do s = s + i end
return s)";

void BM_ForLoopSum(benchmark::State &state)
{
    BenchWorld world;
    auto program = compile(kForProgram);
    LuaChunk lua(kForLua);
    sideBySide(state, *program, lua, 0, [&](lua_Integer luaSum) {
        // The program's integers are 32 bits wide and wrap.
        return program->ProgramVariable(3).i == qint32(quint32(quint64(luaSum)));
    });
}
BENCHMARK(BM_ForLoopSum)->UseManualTime()->Unit(benchmark::kMillisecond);

const char *const kFibProgram = R"(PROGRAM Fibonacci;
FUNCTION Fib(n: INTEGER): INTEGER;
BEGIN
  IF n < 2 THEN RESULT := n ELSE RESULT := Fib(n - 1) + Fib(n - 2);
END;
BEGIN
  x: INTEGER := Fib(25);
END.)";

const char *const kFibLua = R"(
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
return fib(25))";

void BM_Fibonacci25(benchmark::State &state)
{
    BenchWorld world;
    auto program = compile(kFibProgram);
    LuaChunk lua(kFibLua);
    sideBySide(state, *program, lua, 0,
               [&](lua_Integer fib) { return fib == 75025 && program->ProgramVariable(3).i == 75025; });
}
BENCHMARK(BM_Fibonacci25)->UseManualTime()->Unit(benchmark::kMillisecond);

const char *const kPropertyProgram = R"(PROGRAM Vlastnost;
BEGIN
  e: TIntegerElement := WORLD\Cislo;
  e.Value := 0;
  i: INTEGER;
  FOR i := 1 TO 1000000 DO e.Value := e.Value + 1;
END.)";

const char *const kPropertyLua = R"(
local e = ...
setprop(e, "Value", 0)
for i = 1, 1000000 do setprop(e, "Value", getprop(e, "Value") + 1) end
return getprop(e, "Value"))";

void BM_PropertyLoop(benchmark::State &state)
{
    BenchWorld world;
    auto program = compile(kPropertyProgram);
    LuaChunk lua(kPropertyLua);
    TIntegerElement *number = world.number;
    sideBySide(state, *program, lua, ElementHandles::refOf(number),
               [&](lua_Integer value) { return value == 1000000 && number->Value() == 1000000; });
}
BENCHMARK(BM_PropertyLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

// A program of 5,000 lines: 100 routines of 50 lines each (declarations,
// loops, conditions, CASE, TRY, paths, tool calls, calls of earlier
// routines) and a main body.
QStringList longProgram()
{
    QStringList lines{QStringLiteral("PROGRAM Dlouhy;")};
    for (int r = 0; r < 100; ++r) {
        lines << QStringLiteral("FUNCTION Rutina%1(n: INTEGER; VAR s: STRING; x: FLOAT): INTEGER;").arg(r)
              << QStringLiteral("BEGIN") << QStringLiteral("  i, j, k: INTEGER;")
              << QStringLiteral("  e: TElement := WORLD\\Cislo;")
              << QStringLiteral("  t: STRING := 'porost ' + s;");
        for (int block = 0; block < 3; ++block) {
            lines << QStringLiteral("  FOR i := 1 TO n DO BEGIN")
                  << QStringLiteral("    j := j + i * %1 - k DIV 3;").arg(block + 1)
                  << QStringLiteral("    IF (j > 100) AND NOT (k = 7) THEN k := k + 1 ELSE k := k - 1;")
                  << QStringLiteral("    x := x * 1.5 + j / 2.0;") << QStringLiteral("  END;")
                  << QStringLiteral("  CASE k MOD 3 OF") << QStringLiteral("    0: t := t + 'a'")
                  << QStringLiteral("    1: BEGIN t := t + 'b'; s := t; END")
                  << QStringLiteral("  ELSE t := t + 'c';") << QStringLiteral("  WHILE k > 0 DO k := k - 2;");
        }
        lines << QStringLiteral("  TRY") << QStringLiteral("    e := WORLD\\DATA\\Porosty[k];")
              << QStringLiteral("    WORLD.CreateElement('TStringElement', ElementName: t);")
              << QStringLiteral("  END;");
        if (r > 0)
            lines << QStringLiteral("  RESULT := Rutina%1(n - 1, s, x) + j;").arg(r - 1);
        else
            lines << QStringLiteral("  RESULT := j;");
        lines << QStringLiteral("END;");
        while (lines.size() % 50 != 1)
            lines << QStringLiteral("// výplň");
    }
    lines << QStringLiteral("BEGIN") << QStringLiteral("  s: STRING;")
          << QStringLiteral("  x: INTEGER := Rutina99(3, s, 2.5);") << QStringLiteral("END.");
    return lines;
}

void BM_Compile5000Lines(benchmark::State &state)
{
    BenchWorld world;
    const QStringList lines = longProgram();
    for (auto _ : state) {
        std::unique_ptr<TQexProgram> program(CompileProgram(lines));
        benchmark::DoNotOptimize(program.get());
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_Compile5000Lines)->Unit(benchmark::kMillisecond);

} // namespace
