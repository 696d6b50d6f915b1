#include "combat/UnlockDF_28Controller.h"

#include "combat/RocketView.h"
#include "combat/UnlockDFManager.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "progression/BuffChain.h"

static eng::TypeBuilder<UnlockDF_28Controller> reg("UnlockDF_28Controller", [](auto& t) {
    t.field("Is_ShootDF_28", &UnlockDF_28Controller::Is_ShootDF_28)
        .field("CurrentKey", &UnlockDF_28Controller::CurrentKey)
        .method("startShootDF_28", &UnlockDF_28Controller::startShootDF_28)
        .method("stopShootDF_28", &UnlockDF_28Controller::stopShootDF_28)
        .method("ComputeDFData", &UnlockDF_28Controller::ComputeDFData)
        .method("setControllerData", &UnlockDF_28Controller::setControllerData)
        .order(StartOrder::AutoLauncher);
});

void UnlockDF_28Controller::start() {
    std::string path = "Prefab/Rocket/" + CurrentKey;
    if (world().has_template(path)) {
        DF_28Perfab = path;
    } else {
        // Nothing to clone: the launcher keeps its timer but never fires.
        DF_28Perfab.clear();
        eng::log_error("auto missile template missing: " + path);
    }
    ComputeDFData();
}

void UnlockDF_28Controller::on_destroy() {
    if (auto* m = UnlockDFManager::_instance) m->Forget(this);
}

void UnlockDF_28Controller::ComputeDFData() {
    _used_attack = BuffChain::AutoLauncherAttack(CurrentAttack);
    _used_aoe = BuffChain::AutoLauncherRange(CurrentAOE);
    _used_cd = BuffChain::AutoLauncherPeriod(CurrentCD_time);
}

eng::Node* UnlockDF_28Controller::MissileParent() {
    eng::Node* p = parent_.get();
    if (!p || p->destroying()) {
        p = world().find("DF_28Parent");
        parent_ = p ? p->ref() : eng::Ref<eng::Node>();
    }
    return p;
}

void UnlockDF_28Controller::update(float dt) {
    _record_time += dt;
    if (!(_record_time > _used_cd)) return;
    // the excess over the period is dropped, and so is an attempt that cannot fire
    _record_time = 0.0f;
    if (!Is_ShootDF_28) return;
    Shoot();
}

void UnlockDF_28Controller::Shoot() {
    eng::Node* parent = MissileParent();
    if (!parent) return;
    // A shot is still made at exactly the cap, so up to one more can be in flight.
    if (parent->child_count() > kMaxMissilesInFlight) return;
    if (DF_28Perfab.empty()) return;
    eng::Node& self = node();
    eng::Node* from = &self;
    if (self.child_count() > 0) from = self.child(size_t(world().random.range_int(0, int(self.child_count()))));
    eng::Node* n = world().instantiate(DF_28Perfab, from->position(), eng::quat(1, 0, 0, 0), parent);
    RocketView* rv = n ? n->get_component<RocketView>() : nullptr;
    if (!rv) {
        if (n) world().destroy(n);
        return;
    }
    // The damage kind stays the missile's own initial one, DamageKind::AutoMissile.
    rv->_attack = _used_attack;
    rv->_range = _used_aoe;
    ++diag::report_counter("auto_missiles_launched");
    ComputeDFData();
}
