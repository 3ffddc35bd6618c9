-- The programs of the interpreter benchmark, as script/work.pas has them; prints "name result seconds".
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

local function sort(a, lo, hi)
  local i, j = lo, hi
  local pivot = a[(lo + hi) // 2]
  repeat
    while a[i] < pivot do
      i = i + 1
    end
    while a[j] > pivot do
      j = j - 1
    end
    if i <= j then
      a[i], a[j] = a[j], a[i]
      i = i + 1
      j = j - 1
    end
  until i > j
  if lo < j then sort(a, lo, j) end
  if i < hi then sort(a, i, hi) end
end

-- Indexes run from 1 here and from 0 in the script: the same items in the same order.
local function arraysort(n)
  local a, x = {}, 1
  for i = 1, n do
    x = (x * 1103515245 + 12345) % 2147483648
    a[i] = x % 1000000
  end
  sort(a, 1, n)
  for i = 2, n do
    if a[i - 1] > a[i] then return -1 end
  end
  return a[1] + a[n // 2 + 1] + a[n]
end

local function readitems(a)
  return a[1] + a[(#a - 1) // 2 + 1] + a[#a]
end

-- The same items as the script's a[0], a[High(a) div 2] and a[High(a)].
local function openarrayread(n)
  local a = {}
  for i = 1, 10000 do
    a[i] = i - 1
  end
  local s = 0
  for _ = 1, n do
    s = (s + readitems(a)) % 1000003
  end
  return s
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
timed("ArraySort", arraysort, n // 5)
timed("OpenArrayRead", openarrayread, n)
