//! Compiles the C++ engine into the proc-macro crate,
//! so a Rust user needs a C++20 compiler but no CMake.
//!
//! The sources are compiled as a few unity translation units (every source
//! that `sources.txt` lists for a group, the tools' libraries aside, included into
//! one file written to `OUT_DIR`): parsing the standard headers once per group
//! instead of once per file is most of what a cold build of this crate costs.
//! The groups compile side by side, as many at once as cargo grants jobs.
//! `-Og` is the optimisation level whatever the cargo profile: the engine runs
//! at build time, inside rustc, where `-Og` keeps a large table's expansion a
//! small part of the crate's build at about two thirds of `-O1`'s compile
//! time; `-O0` makes the expansion several times slower, and higher levels
//! cost more compile time than they save.

use std::fmt::Write as _;
use std::fs;
use std::path::{Path, PathBuf};

fn main() {
    let manifest = PathBuf::from(env("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env("OUT_DIR"));
    // The key hash's C++ headers belong to the `zuk_shared` package, which
    // hands their folder on through its `links` key.
    let shared_include = PathBuf::from(env("DEP_ZUK_SHARED_INCLUDE"));
    let include_dirs = [shared_include, manifest.join("engine")];

    let mut base = cc::Build::new();
    base.cpp(true)
        .std("c++20")
        .opt_level_str("g")
        .debug(false)
        .define("NDEBUG", None)
        .includes(&include_dirs);
    // Before anything else is printed: cargo shows a failed build script's
    // whole output, and the reason should be all there is to read.
    let compiler = match check_compiler(&base, &out_dir) {
        Ok(compiler) => compiler,
        Err(problem) => {
            eprintln!("{}", problem.explain());
            std::process::exit(1);
        }
    };
    let gcc_major = match compiler {
        Compiler::Gcc(major) => Some(major),
        Compiler::Clang | Compiler::Unchecked => None,
    };

    // zuk-expand's package builds the tool from this package's sources.
    println!("cargo:source={}", manifest.display());

    // A change anywhere below these folders (a source file added, a header
    // edited) rebuilds the engine; cargo watches a folder's whole tree. The
    // engine's tests and benchmarks are not among them.
    for path in ENGINE_PATHS {
        println!("cargo:rerun-if-changed=engine/{path}");
    }
    println!("cargo:rerun-if-changed=cxx-flags.txt");
    println!("cargo:rerun-if-changed=sources.txt");
    println!("cargo:rerun-if-changed=build.rs");

    let flags =
        fs::read_to_string(manifest.join("cxx-flags.txt")).expect("cxx-flags.txt is readable");
    let flags = compile_flags(&flags, gcc_major);
    for flag in &flags {
        base.flag(flag);
    }

    // Every unity group of `sources.txt` is written out, and the plug-in's
    // are compiled; the tools' libraries are left to zuk-expand's package: in
    // the plug-in the tokens come from rustc, already lexed.
    let list = fs::read_to_string(manifest.join("sources.txt")).expect("sources.txt is readable");
    let mut groups: Vec<Group> = Vec::new();
    for source in listed_sources(&list) {
        if groups.len() <= source.unity {
            groups.resize_with(source.unity + 1, Group::default);
        }
        let group = &mut groups[source.unity];
        assert!(
            group.sources.is_empty() || group.tools == source.tools,
            "sources.txt: unity group {} holds tools' libraries and the plug-in's",
            source.unity
        );
        group.tools = source.tools;
        group.sources.push(manifest.join(source.path));
    }
    let mut units = Vec::new();
    let mut plugin_units = Vec::new();
    for (index, group) in groups.iter_mut().enumerate() {
        let unit = write_unity(&out_dir, index, &mut group.sources);
        if !group.tools {
            plugin_units.push(unit.clone());
        }
        units.push(unit);
    }
    // zuk-expand's package compiles every unit with the same flags, so it
    // reads the list and the flags only through these.
    let joined = std::env::join_paths(&units).expect("OUT_DIR's paths join");
    println!("cargo:units={}", joined.to_string_lossy());
    println!("cargo:cxxflags={}", flags.join(" "));

    // Each group on its own thread, at most as many at once as cargo allows.
    let jobs = std::env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse().ok())
        .unwrap_or(1usize);
    let mut objects = Vec::new();
    for batch in plugin_units.chunks(jobs.max(1)) {
        std::thread::scope(|scope| {
            let handles: Vec<_> = batch
                .iter()
                .map(|unit| {
                    let mut build = base.clone();
                    build.file(unit);
                    scope.spawn(move || build.compile_intermediates())
                })
                .collect();
            for handle in handles {
                objects.extend(handle.join().expect("a unity group compiled"));
            }
        });
    }
    // The archive step also tells cargo to link the C++ standard library.
    base.objects(&objects).compile("zuk_engine");

    // A proc macro is a shared library, and a shared library links with
    // undefined symbols; rustc would then fail to load it with nothing better
    // than "can't find crate". Fail at link time instead, naming the symbol.
    if std::env::var("CARGO_CFG_TARGET_OS").is_ok_and(|os| os == "linux") {
        println!("cargo:rustc-link-arg=-Wl,--no-undefined");
    }
}

/// What the engine is made of below `engine/`: the stages' folders and the
/// pipeline at the root (the lexer's folder too: zuk-expand's package builds
/// it from here).
const ENGINE_PATHS: [&str; 10] = [
    "tokens",
    "lex",
    "parse",
    "keys",
    "generate",
    "emit",
    "abi",
    "diagnostics",
    "pipeline.h",
    "pipeline.cpp",
];

fn env(name: &str) -> String {
    std::env::var(name).unwrap_or_else(|_| panic!("cargo sets {name}"))
}

struct Source<'a> {
    path: &'a str,
    unity: usize,
    /// Of a library the tools need and the plug-in does not.
    tools: bool,
}

/// The sources of one unity group, and whether they are the tools' alone.
#[derive(Default)]
struct Group {
    sources: Vec<PathBuf>,
    tools: bool,
}

/// Every source of `sources.txt`, each with its library's unity group and
/// whether the library is marked `tools`.
fn listed_sources(list: &str) -> Vec<Source<'_>> {
    let mut sources = Vec::new();
    let mut library = None;
    for line in list.lines().map(str::trim) {
        if line.is_empty() || line.starts_with('#') {
            continue;
        }
        if let Some(header) = line.strip_prefix('[') {
            let mut words = header
                .split_once("] unity ")
                .expect("sources.txt: `[library] unity N`")
                .1
                .split_whitespace();
            let group = words.next().and_then(|group| group.parse().ok());
            let group = group.expect("sources.txt: `[library] unity N`");
            let tools = match words.next() {
                None => false,
                Some("tools") => true,
                Some(other) => panic!("sources.txt: unknown mark `{other}`"),
            };
            library = Some((group, tools));
            continue;
        }
        let (unity, tools) = library.expect("sources.txt: a path before any `[library]`");
        sources.push(Source {
            path: line,
            unity,
            tools,
        });
    }
    sources
}

/// Writes `OUT_DIR/unity<index>.cpp`, which includes the group's sources in a
/// stable order (so the build is reproducible).
fn write_unity(out_dir: &Path, index: usize, sources: &mut [PathBuf]) -> PathBuf {
    sources.sort();
    let mut text = String::from("// Written by build.rs: one translation unit of the engine.\n");
    for source in sources.iter() {
        writeln!(text, "#include \"{}\"", source.display()).expect("writing to a string");
    }
    let unit = out_dir.join(format!("unity{index}.cpp"));
    // Rewriting an unchanged file would make cc recompile it on every run.
    if fs::read_to_string(&unit).ok().as_deref() != Some(text.as_str()) {
        fs::write(&unit, text).expect("OUT_DIR is writable");
    }
    unit
}

/// The flags of `cxx-flags.txt` that apply to this compiler: every plain line,
/// and `gcc<N: FLAG` lines when the compiler is GCC older than `N`. None holds
/// a space.
fn compile_flags(list: &str, gcc_major: Option<u32>) -> Vec<&str> {
    let mut flags = Vec::new();
    for line in list.lines().map(str::trim) {
        if line.is_empty() || line.starts_with('#') {
            continue;
        }
        match line
            .strip_prefix("gcc<")
            .and_then(|rest| rest.split_once(':'))
        {
            Some((below, flag)) => {
                let below: u32 = below
                    .trim()
                    .parse()
                    .expect("a GCC major version in cxx-flags.txt");
                if gcc_major.is_some_and(|major| major < below) {
                    flags.push(flag.trim());
                }
            }
            None => flags.push(line),
        }
    }
    // They reach zuk-expand's build joined by spaces.
    assert!(
        flags.iter().all(|flag| !flag.contains(' ')),
        "cxx-flags.txt: one flag a line, without spaces"
    );
    flags
}

/// The C++ compiler the engine is built with, as far as the check knows it.
enum Compiler {
    /// GCC, with its major version.
    Gcc(u32),
    /// Clang (Apple's too).
    Clang,
    /// MSVC and other compilers that do not take GCC's command line: not
    /// probed, their own errors say what is wrong.
    Unchecked,
}

/// The oldest releases whose C++20 support the engine is written for.
const OLDEST_GCC: u32 = 12;
const OLDEST_CLANG: u32 = 14;

/// Why no usable compiler was found.
enum CompilerProblem {
    /// The compiler could not be started at all.
    Missing { program: String, reason: String },
    /// It ran, but refused to preprocess a C++20 file.
    Refused { program: String, output: String },
    /// It ran, and is older than the oldest that works.
    TooOld {
        program: String,
        name: &'static str,
        major: u32,
    },
}

impl CompilerProblem {
    /// A few lines: what is missing, what works, how to choose.
    fn explain(&self) -> String {
        let first = match self {
            Self::Missing { program, reason } => format!(
                "zuk_macros needs a C++20 compiler to build its engine, and `{program}` cannot be run: {reason}."
            ),
            Self::Refused { program, output } => format!(
                "zuk_macros needs a C++20 compiler to build its engine, and `{program}` refused a C++20 file: {output}"
            ),
            Self::TooOld { program, name, major } => format!(
                "zuk_macros needs a C++20 compiler to build its engine, and `{program}` is {name} {major}, which is too old."
            ),
        };
        format!(
            "{first}\n\
             Compilers that work: g++ {OLDEST_GCC} or newer, clang {OLDEST_CLANG} or newer.\n\
             Install one, or name it in CXX, as in `CXX=clang++-{OLDEST_CLANG} cargo build`."
        )
    }
}

/// Finds out whether the compiler `build` would use (the one `cc` picks:
/// `CXX`, its per-target forms, or the platform's default) runs and is new
/// enough, by preprocessing a file that names the compiler and its version,
/// with the flags the engine is compiled with.
fn check_compiler(build: &cc::Build, out_dir: &Path) -> Result<Compiler, CompilerProblem> {
    let mut quiet = build.clone();
    // `cc` describes every variable it reads and warns when the compiler
    // fails to run; the problem is told below, in a few lines.
    quiet
        .cargo_metadata(false)
        .cargo_warnings(false)
        .cargo_debug(false);
    let tool = quiet
        .try_get_compiler()
        .map_err(|error| CompilerProblem::Missing {
            program: "the C++ compiler".to_owned(),
            reason: error.to_string(),
        })?;
    if tool.is_like_msvc() {
        return Ok(Compiler::Unchecked);
    }
    let program = tool.path().display().to_string();
    let probe = out_dir.join("compiler-probe.cpp");
    fs::write(
        &probe,
        "#if defined(__clang__)\nzuk_compiler clang __clang_major__\n\
         #elif defined(__GNUC__)\nzuk_compiler gcc __GNUC__\n\
         #else\nzuk_compiler other 0\n#endif\n",
    )
    .expect("OUT_DIR is writable");
    let output = tool
        .to_command()
        .args(["-E", "-P"])
        .arg(&probe)
        .output()
        .map_err(|error| CompilerProblem::Missing {
            program: program.clone(),
            reason: error.to_string(),
        })?;
    if !output.status.success() {
        let stderr = String::from_utf8_lossy(&output.stderr);
        let first = stderr
            .lines()
            .find(|line| !line.trim().is_empty())
            .unwrap_or("no message");
        return Err(CompilerProblem::Refused {
            program,
            output: first.trim().to_owned(),
        });
    }
    let stdout = String::from_utf8_lossy(&output.stdout);
    let mut words = stdout
        .lines()
        .find_map(|line| line.trim().strip_prefix("zuk_compiler "))
        .unwrap_or("other 0")
        .split_whitespace();
    let family = words.next().unwrap_or("other");
    let major: u32 = words.next().and_then(|n| n.parse().ok()).unwrap_or(0);
    let (name, oldest, compiler) = match family {
        "gcc" => ("GCC", OLDEST_GCC, Compiler::Gcc(major)),
        "clang" => ("clang", OLDEST_CLANG, Compiler::Clang),
        // Another compiler that takes GCC's command line: its own errors
        // tell whether it can build the engine.
        _ => return Ok(Compiler::Unchecked),
    };
    if major < oldest {
        return Err(CompilerProblem::TooOld {
            program,
            name,
            major,
        });
    }
    Ok(compiler)
}
