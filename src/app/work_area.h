#pragma once
// A work area plugs into the application through this interface.
//
// Each area (address book, stock, ledger, fixed assets, interest, payment
// orders, and the application frame itself) provides one module class,
// constructed from the AppContext (app/context.h). The module owns the
// record buffers of its files and their browse keys, and the state of its
// forms. The application keeps one object per area, created in
// src/program/areas.cpp (one line per area), and calls, in this order:
//
//   1. register_functions(registry)  once, before the screen layer gets the
//      lists: add every field, control and screen function of the area
//      (FunctionRegistry, app/function_registry.h);
//   2. forms()                       once: the area's compiled-in forms, as
//      produced by knjiga_embed_texts(<target> <symbol> files...);
//   3. offer_lookups(lookups)        once, after every area is built: the
//      area puts the look-ups it implements into the shared set
//      (app/lookups.h), which every area then reaches as ctx.lookups;
//   4. on_files_opened()             once, after every data file is open:
//      position the module's registers (Register::position_at_start, where
//      each one's RegisterDef::start says) and so their browse keys.
//      Results are ignored: an empty file leaves the buffer empty.
//
// The context and everything in it outlive the module. A module must not
// touch the screen or the files in its constructor.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "screen/embedded.h"

namespace knjiga {

class FunctionRegistry;  // app/function_registry.h
struct Lookups;          // app/lookups.h

class WorkArea {
public:
    virtual ~WorkArea() = default;
    WorkArea() = default;
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    // Short name of the area ("address", "stock"): used in diagnostics.
    virtual std::string name() const = 0;
    // Adds the area's functions to the three lists.
    virtual void register_functions(FunctionRegistry& registry) = 0;
    // The area's compiled-in forms (empty span when it has none).
    virtual std::span<const EmbeddedText> forms() const = 0;
    // Puts the look-ups this area implements into `lookups` (by default
    // none). Another area's look-ups may not be there yet: use them only
    // through the context, after start-up.
    virtual void offer_lookups(Lookups& /*lookups*/) {}
    // Called once after open_all_files succeeded.
    virtual void on_files_opened() {}
};

}  // namespace knjiga
