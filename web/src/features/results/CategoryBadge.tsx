import { memo } from "react";
import { categoryOf } from "../../lib/invoiceRows";
import { Badge } from "./Badge";

interface CategoryBadgeProps {
  category: string | null | undefined;
}

export const CategoryBadge = memo(function CategoryBadge({ category }: CategoryBadgeProps) {
  return (
    <Badge tone="blue" className="max-w-full overflow-hidden text-ellipsis">
      {categoryOf({ category: category ?? null })}
    </Badge>
  );
});
