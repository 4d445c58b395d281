import type { ErrorBannerProps } from './viewProps';

export function ErrorBanner(props: ErrorBannerProps) {
  return <p class="error-banner">{props.text}</p>;
}
