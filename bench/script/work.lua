-- The three programs of the interpreter benchmark, as script/work.pas has them; prints "name result seconds".
local function intloop(n)
  local s = 0
  for i = 1, n do
    s = (s + i * 7 + i // 3) % 1000003
  end
  return s
end

local function stringbuild(n)
  local parts, k = {}, 0
  for i = 1, n do
    parts[k + 1] = tostring(i % 10)
    parts[k + 2] = ","
    k = k + 2
  end
  return #table.concat(parts)
end

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local function timed(name, f, n)
  local best, result = math.huge, nil
  for _ = 1, tonumber(arg[2]) do
    local start = os.clock()
    result = f(n)
    best = math.min(best, os.clock() - start)
  end
  print(name, result, best)
end

local n = tonumber(arg[1])
timed("IntLoop", intloop, 5 * n)
timed("StringBuild", stringbuild, n)
timed("Fib", fib, 30)
