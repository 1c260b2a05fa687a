#include "demoscheme.h"

namespace Tenuro::Model {

Json demoDocument()
{
    struct DemoNode
    {
        int id;
        const char *name, *kind, *inn, *ogrn, *extra;
        int x, y;
    };
    static const DemoNode nodes[] = {
        {1, "ООО Альфа Холдинг", "Компания", "7701000001", "1027700000001",
         "Головная компания группы", 140, 120},
        {2, "АО Бета Актив", "Компания", "7701000002", "1027700000002", "Операционный актив", 520,
         120},
        {3, "ООО Гамма Инвест", "Компания", "7701000003", "1027700000003",
         "Промежуточная структура", 520, 330},
        {4, "Инвестор А.", "Физлицо", "7701000004", "", "Частный инвестор", 140, 350},
        {5, "Партнёр Б.", "Физлицо", "7701000005", "", "Управляющий партнёр", 140, 560},
        {6, "ООО Целевая компания", "Компания", "7701000006", "1027700000006",
         "Финальная цель анализа", 900, 220},
    };
    struct DemoEdge
    {
        int owner, owned;
        double pct;
        bool eio;
    };
    static const DemoEdge edges[] = {{1, 2, 72, false}, {1, 3, 28, false}, {4, 1, 60, false},
                                     {5, 1, 40, true},  {2, 6, 65, false}, {3, 6, 35, false}};
    Json doc = Json::object();
    doc["nodes"] = Json::array();
    for (const DemoNode &n : nodes)
        doc["nodes"].push_back({{"id", n.id},
                                {"name", n.name},
                                {"kind", n.kind},
                                {"inn", n.inn},
                                {"ogrn", n.ogrn},
                                {"extra", n.extra},
                                {"x", n.x},
                                {"y", n.y},
                                {"colorTheme", "default"},
                                {"nodeShape", "roundRect"}});
    doc["edges"] = Json::array();
    for (const DemoEdge &e : edges)
        doc["edges"].push_back({{"owner_id", e.owner},
                                {"owned_id", e.owned},
                                {"pct", e.pct},
                                {"isOwner", true},
                                {"isEio", e.eio}});
    doc["nextId"] = 7;
    return doc;
}

} // namespace Tenuro::Model
